#include "platform/widgets/ArrowButton.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionToolButton>

// Narrows the arrow strip to its fixed width, whatever the desktop style would make it.
class ArrowButton::Style : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_MenuButtonIndicator)
            return ArrowWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget) const override
    {
        const QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
        if (control != CC_ToolButton)
            return rect;
        // Some styles size the strip from their own metric; pin it to the trailing edge (the
        // left one in a right-to-left language).
        const QRect whole = option->rect;
        if (subControl == SC_ToolButtonMenu)
            return visualRect(
                option->direction, whole,
                QRect(whole.right() - ArrowWidth + 1, whole.top(), ArrowWidth, whole.height()));
        if (subControl == SC_ToolButton)
            return visualRect(
                option->direction, whole,
                QRect(whole.left(), whole.top(), whole.width() - ArrowWidth, whole.height()));
        return rect;
    }
};

namespace {

// A caption as it reads: "&&" is one ampersand, a lone '&' only marks the next letter.
QString WithoutMnemonics(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

// What assistive technology sees of an arrow button: a button with a menu, named by its
// caption, whose press action runs the button's current action as a click does and whose
// show-menu action opens the drop-down and returns at once. Both are deferred to the event loop,
// so that a caller across the accessibility bus gets its answer while the action runs (the
// action may show a message box, the menu stays open until the user picks from it). The
// drop-down is the button's one child while it has one, so its entries can be reached and
// picked like those of any menu.
class ArrowButtonAccessible : public QAccessibleWidget
{
public:
    explicit ArrowButtonAccessible(ArrowButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {}

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = WithoutMnemonics(Button()->text());
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = Button()->menu() != nullptr;
        state.pressed = Button()->isDown();
        return state;
    }

    int childCount() const override { return Menu() ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && Menu() ? QAccessible::queryAccessibleInterface(Menu()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && Menu() && child->object() == Menu() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        if (!Button()->isEnabled())
            return {};
        QStringList names{pressAction()};
        if (Menu())
            names << showMenuAction();
        return names;
    }

    void doAction(const QString &action) override
    {
        if (!Button()->isEnabled())
            return;
        if (action == pressAction())
            Button()->animateClick();
        else if (action == showMenuAction())
            QMetaObject::invokeMethod(Button(), &ArrowButton::PopUpMenu, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        QKeySequence key;
        if (action == pressAction())
            key = QKeySequence::mnemonic(Button()->text());
        else if (action == showMenuAction() && Menu())
            key = Button()->DropDownKey();
        return key.isEmpty() ? QStringList() : QStringList(key.toString(QKeySequence::NativeText));
    }

private:
    ArrowButton *Button() const { return static_cast<ArrowButton *>(widget()); }
    QMenu *Menu() const { return Button()->menu(); }
};

QAccessibleInterface *ArrowButtonAccessibility(const QString &className, QObject *object)
{
    if (className == QLatin1String("ArrowButton") && object && object->isWidgetType())
        return new ArrowButtonAccessible(static_cast<ArrowButton *>(object));
    return nullptr;
}

} // namespace

ArrowButton::ArrowButton(QWidget *parent)
    : QToolButton(parent)
{
    // The proxy wraps a style of the application's own kind (it owns that one) and is owned by
    // this button, so the button looks like every other one of the desktop.
    auto *style = new Style(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(this);
    setStyle(style);
    setPopupMode(MenuButtonPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    // Wherever the focus is in the window, as the Alt mnemonic is.
    dropDownKey_ = new QShortcut(this);
    dropDownKey_->setContext(Qt::WindowShortcut);
    connect(dropDownKey_, &QShortcut::activated, this, &ArrowButton::OpenFromKeyboard);

    static const bool accessible = [] {
        QAccessible::installFactory(&ArrowButtonAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);
}

ArrowButton::~ArrowButton() = default;

QRect ArrowButton::ArrowRect() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

bool ArrowButton::hitButton(const QPoint &pos) const
{
    return QToolButton::hitButton(pos) && !ArrowRect().contains(pos);
}

void ArrowButton::mousePressEvent(QMouseEvent *event)
{
    if (QMenu *dropDown = menu())
        dropDown->installEventFilter(this);
    QToolButton::mousePressEvent(event);
}

bool ArrowButton::eventFilter(QObject *watched, QEvent *event)
{
    // The drop-down hangs from the edge that the button's direction starts at (Qt places it a
    // pixel short of the right edge, right to left), unless the screen made it go elsewhere.
    auto *dropDown = qobject_cast<QMenu *>(watched);
    if (dropDown && dropDown == menu() && event->type() == QEvent::Show) {
        const QRect button(mapToGlobal(QPoint(0, 0)), size());
        QRect placed = dropDown->geometry();
        if (isRightToLeft())
            placed.moveRight(button.right());
        else
            placed.moveLeft(button.left());
        const QRect screenArea = dropDown->screen()->availableGeometry();
        if (placed.top() == button.bottom() + 1 && screenArea.contains(placed))
            dropDown->move(placed.topLeft());
    }
    return QToolButton::eventFilter(watched, event);
}

void ArrowButton::PopUpMenu()
{
    QMenu *dropDown = menu();
    if (!dropDown || dropDown->isVisible())
        return;
    // Where a press on the arrow strip opens it: under the button, from the edge its direction
    // starts at. The menu closes when an entry is picked, by the mouse, the keyboard or
    // assistive technology alike.
    disconnect(closeOnPick_);
    closeOnPick_ = connect(dropDown, &QMenu::triggered, dropDown, &QMenu::close);
    dropDown->installEventFilter(this);
    dropDown->popup(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
}

QKeySequence ArrowButton::DropDownKey() const
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text());
    if (mnemonic.isEmpty())
        return {};
    return QKeySequence(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, mnemonic[0].key()));
}

void ArrowButton::setText(const QString &caption)
{
    QToolButton::setText(caption);
    const QKeySequence key = DropDownKey();
    if (dropDownKey_->key() != key)
        dropDownKey_->setKey(key);
}

void ArrowButton::OpenFromKeyboard()
{
    QMenu *dropDown = menu();
    if (!dropDown || !isEnabled())
        return;
    PopUpMenu();
    // The entry whose caption the button shows is highlighted, so that the arrow keys start
    // from the current mode and Enter picks it again.
    for (QAction *entry : dropDown->actions())
        if (entry->isVisible() && entry->text() == text()) {
            dropDown->setActiveAction(entry);
            break;
        }
}
