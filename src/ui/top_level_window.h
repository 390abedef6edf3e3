// The program's one top-level window: its title, its place at the top left of the screen, the window icon,
// and a fixed size that fits the main window laid into it. The caller owns the window.
#pragma once

#include <QString>

#include <memory>

class QMainWindow;

namespace vorlex::ui {

inline constexpr char16_t topLevelWindowTitle[] = u"Vorlex - Olvane v0.9";

// A new top-level window, not yet shown and still empty. iconPath may be empty (no icon found): the window
// then has none.
std::unique_ptr<QMainWindow> createTopLevelWindow(const QString &iconPath);
// Fixes the window's size to what its content needs (neither direction resizable).
void fitToContent(QMainWindow *window);

} // namespace vorlex::ui
