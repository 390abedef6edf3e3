#include "ui/program_services.h"

#include "terminology/term_database.h"

#include <QDir>
#include <QStandardPaths>

namespace vorlex::ui {

std::unique_ptr<ProgramServices> ProgramServices::open(const QString &scriptpath)
{
    auto services = std::make_unique<ProgramServices>();
    services->paths = collection::ProgramPaths::fromScriptPath(scriptpath);
    services->databases = terminology::openTerminologyDatabases(services->paths.wordClassesDB, services->paths.termDB);
    services->termData = std::make_unique<terminology::DatabaseTermDataSource>(services->databases.terms.get());
    services->javaProgram = QStandardPaths::findExecutable(QStringLiteral("java"));
    return services;
}

QString ProgramServices::programFolder() const
{
    QString folder = paths.scriptpath;
    while (folder.contains(QStringLiteral("//")))
        folder.replace(QStringLiteral("//"), QStringLiteral("/"));
    return QDir::cleanPath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

collection::SessionEnvironment sessionEnvironment(const ProgramServices &services)
{
    collection::SessionEnvironment env;
    env.configFilePath = services.paths.configFile;
    env.scriptpath = services.paths.scriptpath;
    env.xslFilePath = services.paths.xslFilePath;
    env.termData = services.termData.get();
    terminology::TermDatabase *terms = services.databases.terms.get();
    env.completeElements = [terms](const QStringList &logIds) {
        if (!terms)
            return std::vector<std::pair<QString, QString>>();
        return terms->getTermIDsAndDBCompleteElements(logIds).value_or(std::vector<std::pair<QString, QString>>());
    };
    env.clock = services.clock;
    env.newUuid = services.newUuid;
    env.exportFolder = services.exportFolder;
    return env;
}

} // namespace vorlex::ui
