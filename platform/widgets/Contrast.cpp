#include "Contrast.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// A hue that reads as blue: between azure and violet, and not washed out to grey.
bool IsBlue(const QColor &colour)
{
    const QColor hsv = colour.toHsv();
    return hsv.hsvHue() >= 200 && hsv.hsvHue() <= 250 && hsv.hsvSaturationF() >= 0.4;
}

} // namespace

double Ratio(const QColor &a, const QColor &b)
{
    const double first = Luminance(a) + 0.05;
    const double second = Luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

QColor LegibleShade(const QColor &colour, const QColor &background, double ratio)
{
    if (Ratio(colour, background) >= ratio)
        return colour;
    // Text goes darker on a background that contrasts more with black, lighter otherwise; the
    // first lightness step that reaches the ratio changes the colour least.
    const bool darker = Ratio(Qt::black, background) >= Ratio(Qt::white, background);
    const QColor hsl = colour.toHsl();
    QColor best = colour;
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255;
         lightness += darker ? -1 : 1) {
        // In 8-bit channels, as a palette holds it and as it is drawn.
        const QColor shade = QColor::fromRgba(
            QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, colour.alpha()).rgba());
        if (Ratio(shade, background) > Ratio(best, background))
            best = shade;
        if (Ratio(shade, background) >= ratio)
            return shade;
    }
    return best;
}

QColor LinkColour(const QPalette &palette)
{
    const QColor own = palette.color(QPalette::Link);
    return TextColour(IsBlue(own) ? own : QColor(0x00, 0x00, 0xff), palette);
}

QColor TextColour(const QColor &colour, const QPalette &palette)
{
    return LegibleShade(colour, palette.color(QPalette::Window));
}

} // namespace Contrast
