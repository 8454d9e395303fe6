#pragma once

#include <functional>

class QMenu;

// The pane's context menu: Qt's standard one, with some of its actions the pane's own.
namespace PaneMenu {

// Puts an action that calls slot in place of the menu's standard action of that name ("edit-undo",
// "edit-cut", ...), with its text, icon and name, enabled or not. A menu without it stays as it is.
void Replace(QMenu &menu, const char *name, bool enabled, std::function<void()> slot);

} // namespace PaneMenu
