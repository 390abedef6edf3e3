#include "ui/program_services.h"

#include <QDir>
#include <QStandardPaths>

namespace vorlex::ui {

ProgramServices ProgramServices::forProgram(const QString &scriptpath)
{
    ProgramServices services;
    services.paths = collection::ProgramPaths::fromScriptPath(scriptpath);
    services.javaProgram = QStandardPaths::findExecutable(QStringLiteral("java"));
    return services;
}

QString ProgramServices::programFolder() const
{
    QString folder = paths.scriptpath;
    while (folder.contains(QStringLiteral("//")))
        folder.replace(QStringLiteral("//"), QStringLiteral("/"));
    return QDir::cleanPath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

ontology::BrowserSeams ProgramServices::browserSeams(const collection::Workspace &workspace) const
{
    return browser ? *browser : ontology::BrowserSeams::system(workspace);
}

collection::SessionEnvironment sessionEnvironment(const ProgramServices &services)
{
    collection::SessionEnvironment env;
    env.configFilePath = services.paths.configFile;
    env.scriptpath = services.paths.scriptpath;
    env.xslFilePath = services.paths.xslFilePath;
    env.exportFolder = services.exportFolder;
    return env;
}

} // namespace vorlex::ui
