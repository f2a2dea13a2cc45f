#pragma once
// The icons of the tool bar and the menus, drawn by the program: each command has a
// small picture of its own at 16 x 16 pixels.

#include <QIcon>

namespace tabulon {

// The icon of a command number, or an empty icon when it has none.
QIcon CommandIcon(int command);
// The program's own icon (window and desktop entry).
QIcon AppIcon();

}  // namespace tabulon
