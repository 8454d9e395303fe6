/*
 * Corrects what assistive technology is told about a pane: its viewport no longer counts as a
 * focus target, and a replacement of its text reports no more removed text than the given length
 * allows. Once installed, the update handler sees every accessibility event the program raises and
 * passes on those it need not change. It trims removals only while a PaneReplacement lives, which
 * shares the pane and the length with it through globals.
 */
#include "PaneAccessibility.h"

#include "platform/pane/PaneEdit.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <optional>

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
    // Null leaves the object to Qt's other factories.
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    const auto *pane = qobject_cast<const PaneEdit *>(widget->parentWidget());
    return pane && pane->viewport() == widget ? new ViewportAccessible(widget) : nullptr;
}

// The replacement under way, and the handler that had the events before this one (none: Qt's
// own bridge).
const QWidget *replacing = nullptr;
// Read only while replacing is set, so an old value may stay behind.
int replacedLength = 0;
QAccessible::UpdateHandler previousHandler = nullptr;

void CorrectedUpdate(QAccessibleEvent *event);

void Forward(QAccessibleEvent *event)
{
    // A null previous handler cannot be called directly, so it is put back for the moment and Qt
    // dispatches the event. Taking this handler out also keeps the event from coming straight back
    // here.
    QAccessible::installUpdateHandler(previousHandler);
    QAccessible::updateAccessibility(event);
    previousHandler = QAccessible::installUpdateHandler(&CorrectedUpdate);
}

void CorrectedUpdate(QAccessibleEvent *event)
{
    if (!replacing || event->object() != replacing ||
        (event->type() != QAccessible::TextRemoved && event->type() != QAccessible::TextUpdated))
        return Forward(event);
    const auto *change = static_cast<const QAccessibleTextRemoveEvent *>(event);
    const QString removed =
        event->type() == QAccessible::TextRemoved
            ? change->textRemoved()
            : static_cast<const QAccessibleTextUpdateEvent *>(event)->textRemoved();
    const int position =
        event->type() == QAccessible::TextRemoved
            ? change->changePosition()
            : static_cast<const QAccessibleTextUpdateEvent *>(event)->changePosition();
    // With a replaced length of 5, a removal of 4 units at position 3 keeps 2; at position 5 or
    // beyond it keeps none.
    const auto length = std::clamp<qsizetype>(replacedLength - position, 0, removed.size());
    if (length == removed.size())
        return Forward(event);
    if (event->type() == QAccessible::TextRemoved) {
        if (length == 0)
            return; // nothing was there to remove
        QAccessibleTextRemoveEvent corrected(event->object(), position, removed.left(length));
        return Forward(&corrected);
    }
    const QString inserted = static_cast<const QAccessibleTextUpdateEvent *>(event)->textInserted();
    // With nothing really removed, the update becomes a plain insertion.
    if (length == 0) {
        QAccessibleTextInsertEvent corrected(event->object(), position, inserted);
        return Forward(&corrected);
    }
    QAccessibleTextUpdateEvent corrected(event->object(), position, removed.left(length), inserted);
    Forward(&corrected);
}

} // namespace

void InstallPaneAccessibility()
{
    // Runs once: a second installation would save CorrectedUpdate as its own previous handler, and
    // Forward would recurse without end.
    static const bool installed = [] {
        QAccessible::installFactory(&PaneViewportAccessibility);
        previousHandler = QAccessible::installUpdateHandler(&CorrectedUpdate);
        return true;
    }();
    Q_UNUSED(installed);
}

PaneReplacement::PaneReplacement(const QWidget *pane, int replacedLength)
{
    replacing = pane;
    ::replacedLength = replacedLength;
}

PaneReplacement::~PaneReplacement()
{
    // Clears rather than restores, so replacements must not nest.
    replacing = nullptr;
}
