#pragma once

#include <QColor>

// A colour in OKLCH, the polar form of the OKLab colour space: perceived lightness, chroma and
// hue. Unlike HSL's, its hue stays the hue people see while the lightness changes (a blue made
// lighter or darker in HSL drifts towards violet or cyan), so a shade found along its lightness
// keeps the colour's hue.
struct Oklch
{
    double lightness = 0; // 0 black to 1 white
    double chroma = 0;    // 0 grey; sRGB's most colourful reach about 0.32
    double hue = 0;       // degrees

    static Oklch Of(const QColor &colour);

    // The largest chroma that sRGB shows at this lightness and hue.
    static double MaxChroma(double lightness, double hue);

    // The colour in 8-bit sRGB channels, as a palette holds it and as it is drawn; a chroma
    // beyond what sRGB shows at this lightness and hue is reduced until it fits.
    QColor ToColour(int alpha = 255) const;
};
