/*
 * Converts between sRGB colours and OKLCH. Of() undoes the sRGB encoding, goes through OKLab and
 * takes polar coordinates; ToColour() walks the same path back and rounds to 8 bits. sRGB shows
 * only part of OKLCH, so MaxChroma() searches for the edge by converting trial colours and testing
 * their channels, and ToColour() falls back on it for a colour outside.
 */
#include "Oklch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// The matrices are OKLab's own (Björn Ottosson, 2020), between linear sRGB and OKLab through a
// cone response.

namespace {

using Triple = std::array<double, 3>;

// Undoes the sRGB transfer curve for a channel from 0 to 1: 0.5 becomes about 0.214. The matrices
// hold only for linear light.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Encoded(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

Triple LabOfLinear(const Triple &rgb)
{
    const auto [r, g, b] = rgb;
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Triple LinearOfLab(const Triple &lab)
{
    const auto [lightness, a, b] = lab;
    // The cubes undo the cube roots taken in LabOfLinear().
    const double l = std::pow(lightness + 0.3963377774 * a + 0.2158037573 * b, 3);
    const double m = std::pow(lightness - 0.1055613458 * a - 0.0638541728 * b, 3);
    const double s = std::pow(lightness - 0.0894841775 * a - 1.2914855480 * b, 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Triple LinearOf(double lightness, double chroma, double hue)
{
    const double radians = hue * std::numbers::pi / 180;
    return LinearOfLab({lightness, chroma * std::cos(radians), chroma * std::sin(radians)});
}

bool InGamut(const Triple &rgb)
{
    // A little slack for the matrices' rounding: a grey must count as shown.
    constexpr double slack = 1e-7;
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double channel) { return channel >= -slack && channel <= 1 + slack; });
}

} // namespace

Oklch Oklch::Of(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    const auto [lightness, a, b] =
        LabOfLinear({Linear(rgb.redF()), Linear(rgb.greenF()), Linear(rgb.blueF())});
    // atan2 gives -180 to 180, so -90 is returned as 270. A grey's hue is arbitrary, its chroma
    // being about 0.
    const double hue = std::atan2(b, a) * 180 / std::numbers::pi;
    return {lightness, std::hypot(a, b), hue < 0 ? hue + 360 : hue};
}

double Oklch::MaxChroma(double lightness, double hue)
{
    // Greys always fit, and no colour of sRGB has a chroma beyond 0.4.
    double shown = 0;
    double beyond = 0.4;
    // Bisection: if 0.2 fits, 0.3 is tried next, otherwise 0.1. After 24 halvings the gap is about
    // 2.4e-8, and the lower end is returned, so the result errs towards fitting.
    for (int step = 0; step < 24; ++step) {
        const double middle = (shown + beyond) / 2;
        (InGamut(LinearOf(lightness, middle, hue)) ? shown : beyond) = middle;
    }
    return shown;
}

QColor Oklch::ToColour(int alpha) const
{
    const double shownLightness = std::clamp(lightness, 0.0, 1.0);
    Triple rgb = LinearOf(shownLightness, chroma, hue);
    if (!InGamut(rgb))
        rgb = LinearOf(shownLightness, MaxChroma(shownLightness, hue), hue);
    // The inner clamp drops the slack that InGamut() allows before the curve is applied; linear
    // 0.5 encodes to about 0.735 and rounds to 188.
    const auto channel = [](double linear) {
        return std::clamp(int(std::lround(Encoded(std::clamp(linear, 0.0, 1.0)) * 255)), 0, 255);
    };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), alpha);
}
