/*
 * Draws a label as an underlined link and turns a left click, Enter, Space or an assistive press
 * action into one signal, Clicked(). Its colour comes through the base class, whose ApplyShade()
 * calls back into ShadeFor() here. The address is only stored and reported: following it is left
 * to whoever receives the signal. The accessible wrapper keeps no copy of the text or address and
 * reads them from the label when asked.
 */
#include "platform/widgets/LinkLabel.h"

#include "Contrast.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// What assistive technology sees of a link label: a link, named by its text unless it has an
// accessible name of its own, that its press action follows as a click does, and whose target
// is its address.
class LinkLabelAccessible : public QAccessibleWidget, public QAccessibleHyperlinkInterface
{
public:
    explicit LinkLabelAccessible(LinkLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as void *, so the cast must first select the hyperlink base: with two
        // bases, its address differs from that of the object.
        if (type == QAccessible::HyperlinkInterface)
            return static_cast<QAccessibleHyperlinkInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The whole text is the one link.
    QString anchor() const override { return Label()->text(); }
    QString anchorTarget() const override { return Label()->Address(); }
    int startIndex() const override { return 0; }
    int endIndex() const override { return int(Label()->text().size()); }
    bool isValid() const override { return !Label()->Address().isEmpty(); }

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
    // Qt asks with the object's own class name and then those of its base classes, so a subclass
    // gets this interface too unless a factory answers for it sooner.
    if (className == QLatin1String("LinkLabel") && object && object->isWidgetType())
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent)
    : ColouredLabel(parent)
{
    // In this constructor's body the virtual ShadeFor() already resolves to the link's version, so
    // the label has a link colour before it is polished.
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

QString LinkLabel::Address() const
{
    return address_;
}

void LinkLabel::SetAddress(const QString &address)
{
    address_ = address;
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Keypad Enter arrives with KeypadModifier set, hence the second case; with Ctrl, Shift or Alt
    // held the key goes to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            event->accept();
            emit Clicked();
            return;
        }
    }
    ColouredLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent *event)
{
    ColouredLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus shows as the style draws it around any focused control.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Each press sets this afresh: pressing the right button while the left is held clears it, and
    // the left release then clicks nothing.
    pressed_ = event->button() == Qt::LeftButton;
    ColouredLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    ColouredLabel::mouseReleaseEvent(event);
    // Emitted last, so nothing here touches the label after the slots have run.
    if (click)
        emit Clicked();
}
