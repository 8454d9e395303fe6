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

QColor ColouredLabel::ShadeFor(const QPalette &palette) const
{
    return Contrast::TextColour(colour_, palette);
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
    if (event->type() == QEvent::Polish)
        ApplyShade();
    return QLabel::event(event);
}

void ColouredLabel::ApplyShade()
{
    QPalette colours = palette();
    const QColor shade = ShadeFor(colours);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (colours.color(group, QPalette::WindowText) != shade)
            colours.setColor(group, QPalette::WindowText, shade);
    }
    if (colours != palette())
        setPalette(colours);
}
