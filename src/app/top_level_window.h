// The program's one top-level window: its title, its place at the top left of the screen, a fixed size and
// the window icon. The main window fills it once it exists.
#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace vorlex::app {

inline constexpr char16_t topLevelWindowTitle[] = u"Vorlex - Olvane v0.9";

// A new top-level window, not yet shown. iconPath may be empty (no icon found): the window then has none.
std::unique_ptr<QWidget> createTopLevelWindow(const QString &iconPath);

} // namespace vorlex::app
