/*
 * Finds a menu action by object name and swaps in a copy that runs the caller's slot.
 */
#include "PaneMenu.h"

#include <QAction>
#include <QMenu>

namespace PaneMenu {

void Replace(QMenu &menu, const char *name, bool enabled, std::function<void()> slot)
{
    QAction *standard = menu.findChild<QAction *>(QLatin1String(name));
    if (!standard)
        return;
    auto *action = new QAction(standard->icon(), standard->text(), &menu);
    action->setObjectName(standard->objectName());
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, &menu, std::move(slot));
    menu.insertAction(standard, action);
    // Goes last, as the new action takes its look and place from it; deleting it also removes it
    // from the menu.
    delete standard;
}

} // namespace PaneMenu
