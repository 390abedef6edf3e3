// vorlex: the desktop program. Start-up in the program's order: program folder and data paths, the French
// vocabularies (the workspace starts in French), the word-class and term databases, the top-level window, the
// main window (which reads the configuration and opens the last collection file and source document), the
// event loop.
#include "collection/program_paths.h"
#include "collection/workspace.h"
#include "collection/writable_paths.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/program_services.h"
#include "ui/top_level_window.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

using namespace vorlex;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    const QString scriptpath =
        collection::programFolder(args.isEmpty() ? QString() : args.first(), QCoreApplication::applicationFilePath());
    ui::ProgramServices services = ui::ProgramServices::forProgram(scriptpath);
    // Installed where the user cannot write, config.ini and the databases move to the user's data folder.
    const collection::WritablePaths writable =
        collection::resolveWritablePaths(services.paths, collection::standardUserDataFolder());
    services.useWritablePaths(writable);
    for (const QString &note : writable.notes)
        std::fprintf(stderr, "%s\n", note.toLocal8Bit().constData());

    collection::Workspace workspace;
    services.databaseMessage = workspace.openDatabases(services.paths.wordClassesDB, services.paths.termDB);
    if (!services.databaseMessage.isEmpty())
        std::printf("%s\n", services.databaseMessage.toLocal8Bit().constData());
    std::fflush(stdout);

    const std::unique_ptr<QMainWindow> window = ui::createTopLevelWindow(collection::resolveIconPath(services.paths));
    ui::QtDialogs dialogs;
    ui::GUI gui(*window, workspace, services, dialogs);
    ui::fitToContent(window.get());
    window->show();
    return QApplication::exec();
}
