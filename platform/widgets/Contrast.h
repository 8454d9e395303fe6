#pragma once

#include <QColor>

class QPalette;

// Text colours that stay legible on whatever background the palette gives: the contrast ratio
// of two colours as the WCAG defines it (1:1 for equal colours up to 21:1 for black on white),
// and shades of a colour that reach a given ratio.
namespace Contrast {

// The contrast that normal-sized text needs (WCAG AA).
inline constexpr double TextRatio = 4.5;

// The ratio of the lighter colour's relative luminance to the darker one's, each plus 0.05.
double Ratio(const QColor &a, const QColor &b);

// The colour itself when it reaches the ratio against the background; otherwise the shade of
// it closest to it that does, found along its OKLCH lightness alone: the same hue, and the same
// share of the chroma that sRGB can show there. When no shade does, the one that comes closest.
QColor LegibleShade(const QColor &colour, const QColor &background, double ratio = TextRatio);

// A link's colour for text drawn on the background: the palette's own link colour wherever it
// is legible there, whatever its hue (a high-contrast theme's yellow on black among them);
// otherwise the legible shade of it when it is a blue, or else of classic blue.
QColor LinkColour(const QPalette &palette, const QColor &background);

} // namespace Contrast
