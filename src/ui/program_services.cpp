/*
 * Builds and updates the services record the main window uses. forProgram derives the paths from
 * the script path and looks up java on the search path. useWritablePaths later swaps in the
 * writable locations with their notice, and sessionEnvironment copies the fields a session needs.
 */
#include "ui/program_services.h"

#include <QStandardPaths>

namespace vorlex::ui {

ProgramServices ProgramServices::forProgram(const QString &scriptpath)
{
    ProgramServices services;
    services.paths = collection::ProgramPaths::fromScriptPath(scriptpath);
    services.javaProgram = QStandardPaths::findExecutable(QStringLiteral("java"));
    return services;
}

void ProgramServices::useWritablePaths(const collection::WritablePaths &writable)
{
    paths = writable.paths;
    defaultsFolder = writable.defaultsFolder;
    viewFolder = writable.viewFolder;
    locationNotice = writable.notice;
}

QString ProgramServices::programFolder() const
{
    return collection::plainFolder(paths.scriptpath);
}

ontology::BrowserSeams ProgramServices::browserSeams(const collection::Workspace &workspace) const
{
    // A seam set given by the caller, such as a recorded one, wins over the system's.
    return browser ? *browser : ontology::BrowserSeams::system(workspace);
}

collection::SessionEnvironment sessionEnvironment(const ProgramServices &services)
{
    collection::SessionEnvironment env;
    env.configFilePath = services.paths.configFile;
    // A non-empty defaults folder stands in for the script path, so the session reads its defaults
    // from there.
    env.scriptpath = services.defaultsFolder.isEmpty() ? services.paths.scriptpath : services.defaultsFolder;
    env.xslFilePath = services.paths.xslFilePath;
    env.exportFolder = services.exportFolder;
    return env;
}

} // namespace vorlex::ui
