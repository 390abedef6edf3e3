// vorlex: the desktop program. Until the main window exists it opens only the top-level window.
#include "collection/program_paths.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

using namespace vorlex;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    const QString scriptpath =
        collection::programFolder(args.isEmpty() ? QString() : args.first(), QCoreApplication::applicationFilePath());
    const collection::ProgramPaths paths = collection::ProgramPaths::fromScriptPath(scriptpath);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Vorlex - Olvane v0.9"));
    window.resize(800, 600);
    window.setFixedSize(window.size());
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().topLeft());
    const QString icon = collection::resolveIconPath(paths);
    if (!icon.isEmpty())
        window.setWindowIcon(QIcon(icon));
    window.show();
    return QApplication::exec();
}
