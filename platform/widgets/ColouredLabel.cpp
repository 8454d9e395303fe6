#include "platform/widgets/ColouredLabel.h"

#include "Contrast.h"

#include <QEvent>

ColouredLabel::ColouredLabel(QWidget *parent)
    : QLabel(parent)
    , colour_(palette().color(QPalette::WindowText))
{}

QColor ColouredLabel::Colour() const
{
    return colour_;
}

void ColouredLabel::setColour(const QColor &colour)
{
    colour_ = colour;
    ApplyShade();
}

QColor ColouredLabel::ShadeFor(const QPalette &, const QColor &background) const
{
    return Contrast::LegibleShade(colour_, background);
}

QColor ColouredLabel::Background() const
{
    // A label does not fill its background: what shows behind it is drawn by the nearest
    // widget that does, or by the window.
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        if (widget->autoFillBackground() || widget->isWindow())
            return widget->palette().color(widget->backgroundRole());
    }
    return palette().color(QPalette::Window);
}

void ColouredLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new palette or theme changes the background; setting the shade changes the palette
    // once more, but to the same shade, which ends it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange)
        ApplyShade();
}

bool ColouredLabel::event(QEvent *event)
{
    // The palette is the one of the window the label ended up in once it is polished.
    if (event->type() == QEvent::Polish) {
        WatchWindow();
        ApplyShade();
    } else if (event->type() == QEvent::ParentChange) {
        WatchWindow();
    }
    return QLabel::event(event);
}

bool ColouredLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::ThemeChange)
        ApplyShade();
    return QLabel::eventFilter(watched, event);
}

void ColouredLabel::WatchWindow()
{
    // The platform tells each window of a new theme, not the widgets inside it.
    QWidget *shownIn = window();
    if (shownIn == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = shownIn != this ? shownIn : nullptr;
    if (window_)
        window_->installEventFilter(this);
}

void ColouredLabel::ApplyShade()
{
    QPalette colours = palette();
    const QColor shade = ShadeFor(colours, Background());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (colours.color(group, QPalette::WindowText) != shade)
            colours.setColor(group, QPalette::WindowText, shade);
    }
    if (colours != palette())
        setPalette(colours);
}
