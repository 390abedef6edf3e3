/*
 * Creates the program's top-level window unshown, with its title, a fixed size, an optional icon
 * and a place at the top left.
 */
#include "app/top_level_window.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace vorlex::app {

std::unique_ptr<QWidget> createTopLevelWindow(const QString &iconPath)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QString::fromUtf16(topLevelWindowTitle));
    // Not resizable in either direction.
    window->setFixedSize(1280, 800);
    // With no primary screen reported, the window falls back to the origin.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().topLeft());
    else
        window->move(0, 0);
    if (!iconPath.isEmpty())
        window->setWindowIcon(QIcon(iconPath));
    return window;
}

} // namespace vorlex::app
