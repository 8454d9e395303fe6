#include "platform/widgets/LinkLabel.h"

#include "Contrast.h"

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
        // The name is the link's own text, not that of a label beside it that labels it.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Label()->text();
        return QAccessibleWidget::text(kind);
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
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent)
    : ColouredLabel(parent)
{
    ApplyShade();
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);

    static const bool accessible = [] {
        QAccessible::installFactory(&LinkLabelAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);
}

QColor LinkLabel::ShadeFor(const QPalette &palette, const QColor &background) const
{
    return Contrast::LinkColour(palette, background);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    ColouredLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    ColouredLabel::mouseReleaseEvent(event);
    if (click)
        emit Clicked();
}
