// vorlex: the desktop program. Start-up in the program's order as far as it exists: the workspace (clock, ReqIF
// run dates, French vocabularies), program folder and data paths, configuration, then the top-level window. The
// main window comes later and takes the workspace; until then the top-level window is all the program shows.
#include "app/top_level_window.h"
#include "collection/config.h"
#include "collection/program_paths.h"
#include "collection/workspace.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

using namespace vorlex;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program's state for the whole run; created first, since the ReqIF run dates are its clock's readings
    // at start. Its language is French until a provision or the user switches it.
    collection::Workspace workspace;

    const QStringList args = QCoreApplication::arguments();
    const QString scriptpath =
        collection::programFolder(args.isEmpty() ? QString() : args.first(), QCoreApplication::applicationFilePath());
    const collection::ProgramPaths paths = collection::ProgramPaths::fromScriptPath(scriptpath);

    // An unreadable configuration leaves the defaults in memory; the next configuration write corrects it.
    const collection::ReadConfigResult config = collection::readConfig(paths.configFile, scriptpath);
    if (!config.error.isEmpty())
        std::fprintf(stderr, "%s\n", config.error.toLocal8Bit().constData());

    const std::unique_ptr<QWidget> window = app::createTopLevelWindow(collection::resolveIconPath(paths));
    window->show();
    return QApplication::exec();
}
