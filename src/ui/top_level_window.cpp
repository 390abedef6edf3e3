/*
 * Creates the program's empty top-level window at the primary screen's free top left, and later
 * fixes its size to what the laid-out content asks for.
 */
#include "ui/top_level_window.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>

namespace vorlex::ui {

std::unique_ptr<QMainWindow> createTopLevelWindow(const QString &iconPath)
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QString::fromUtf16(topLevelWindowTitle));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().topLeft());
    else
        window->move(0, 0);
    if (!iconPath.isEmpty())
        window->setWindowIcon(QIcon(iconPath));
    return window;
}

void fitToContent(QMainWindow *window)
{
    if (QLayout *layout = window->layout())
        layout->activate();
    // Activating the layout first lets sizeHint reflect the current content instead of an earlier
    // layout.
    window->setFixedSize(window->sizeHint());
}

} // namespace vorlex::ui
