/*
 * Shows a label as a link and brings two routes together in Clicked(): a left press and release
 * inside the label, and the press action of its accessibility interface. The first label
 * constructed registers a factory with QAccessible. Qt then passes class names to that factory and
 * gets a LinkLabelAccessible for a LinkLabel.
 */
#include "platform/LinkLabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// What assistive technology sees of a link label: a link, named by its text unless it has an
// accessible name of its own, that its press action follows as a click does.
class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(LinkLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {}

    QString text(QAccessible::Text kind) const override
    {
        const QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            return Label()->text();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            emit Label()->Clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LinkLabel *Label() const { return static_cast<LinkLabel *>(widget()); }
};

QAccessibleInterface *LinkLabelAccessibility(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkLabel") && object && object->isWidgetType())
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    // A null result lets Qt go on to its other factories, so other widgets keep their usual
    // interfaces.
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xff));
    setPalette(colours);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);

    // The static initialiser runs once per process, so further labels don't install the factory
    // again.
    static const bool accessible = [] {
        QAccessible::installFactory(&LinkLabelAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Every press overwrites the flag: pressing the right button while the left is held cancels
    // the click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The label holds the mouse while a button is down, so a release outside it arrives here too
    // and has to be ruled out by position.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, so no member is touched after the connected slots have run.
    if (click)
        emit Clicked();
}
