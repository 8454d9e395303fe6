#include "PaneAccessibility.h"

#include "platform/pane/PaneEdit.h"

#include <QAccessibleWidget>

namespace {

// The viewport forwards the focus to its edit, so Qt would report it focused too, and a screen
// reader would announce an unnamed filler beside the pane.
class ViewportAccessible : public QAccessibleWidget
{
public:
    explicit ViewportAccessible(QWidget *viewport)
        : QAccessibleWidget(viewport, QAccessible::Client)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

QAccessibleInterface *PaneViewportAccessibility(const QString &className, QObject *object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    const auto *pane = qobject_cast<const PaneEdit *>(widget->parentWidget());
    return pane && pane->viewport() == widget ? new ViewportAccessible(widget) : nullptr;
}

} // namespace

void InstallPaneAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&PaneViewportAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
}
