// vorlex: the desktop program. Start-up in the program's order as far as it exists: program folder and data
// paths, French vocabularies, configuration, then the top-level window. The main window comes later; until
// then the top-level window is all the program shows.
#include "app/top_level_window.h"
#include "collection/config.h"
#include "collection/program_paths.h"
#include "model/vocabularies.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

using namespace vorlex;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    const QString scriptpath =
        collection::programFolder(args.isEmpty() ? QString() : args.first(), QCoreApplication::applicationFilePath());
    const collection::ProgramPaths paths = collection::ProgramPaths::fromScriptPath(scriptpath);
    model::setActiveLanguage(model::Language::French);

    // An unreadable configuration leaves the defaults in memory; the next configuration write corrects it.
    const collection::ReadConfigResult config = collection::readConfig(paths.configFile, scriptpath);
    if (!config.error.isEmpty())
        std::fprintf(stderr, "%s\n", config.error.toLocal8Bit().constData());

    const std::unique_ptr<QWidget> window = app::createTopLevelWindow(collection::resolveIconPath(paths));
    window->show();
    return QApplication::exec();
}
