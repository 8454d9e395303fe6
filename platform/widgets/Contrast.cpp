#include "Contrast.h"

#include "Oklch.h"

#include <QPalette>

#include <algorithm>
#include <cmath>
#include <optional>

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

// The steps of OKLCH lightness the search takes: finer than 8-bit channels can tell apart.
constexpr int LightnessSteps = 1000;

struct Shade
{
    QColor colour;
    int steps = 0; // how far its lightness lies from the colour's
};

// Along the colour's lightness in one direction, the first shade that reaches the ratio. Each
// shade keeps the colour's share of the chroma that sRGB shows at its lightness and hue, so a
// colour as vivid as the screen shows stays so, lighter or darker.
std::optional<Shade> FirstLegible(const QColor &colour, const Oklch &own, int direction,
                                  const QColor &background, double ratio, QColor &closest)
{
    const double most = Oklch::MaxChroma(own.lightness, own.hue);
    const double share = most > 0 ? std::min(own.chroma / most, 1.0) : 0;
    for (int steps = 1;; ++steps) {
        const double lightness = own.lightness + direction * double(steps) / LightnessSteps;
        if (lightness < 0 || lightness > 1)
            return std::nullopt;
        const double chroma = share * Oklch::MaxChroma(lightness, own.hue);
        const QColor shade = Oklch{lightness, chroma, own.hue}.ToColour(colour.alpha());
        const double reached = Ratio(shade, background);
        if (reached > Ratio(closest, background))
            closest = shade;
        if (reached >= ratio)
            return Shade{shade, steps};
    }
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
    // Darker or lighter, whichever reaches the ratio with the smaller change of lightness.
    const Oklch own = Oklch::Of(colour);
    QColor closest = colour;
    const std::optional<Shade> darker = FirstLegible(colour, own, -1, background, ratio, closest);
    const std::optional<Shade> lighter = FirstLegible(colour, own, 1, background, ratio, closest);
    if (darker && (!lighter || darker->steps <= lighter->steps))
        return darker->colour;
    if (lighter)
        return lighter->colour;
    return closest;
}

QColor LinkColour(const QPalette &palette, const QColor &background)
{
    const QColor own = palette.color(QPalette::Link);
    if (Ratio(own, background) >= TextRatio)
        return own;
    return LegibleShade(IsBlue(own) ? own : QColor(0x00, 0x00, 0xff), background);
}

} // namespace Contrast
