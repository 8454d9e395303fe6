#include "platform/ArrowButton.h"

#include <QApplication>
#include <QProxyStyle>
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
