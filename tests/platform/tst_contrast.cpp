// The contrast ratio as the WCAG defines it, and the legible shades chosen from it: the colour
// itself where it is legible, otherwise the closest shade of the same hue that is, as colourful
// as the colour was.

#include "platform/widgets/Contrast.h"
#include "platform/widgets/Oklch.h"
#include "tests/support/TestRegistry.h"

#include <QPalette>
#include <QtTest>

namespace {

// The colour's chroma as a share of the most that sRGB shows at its lightness and hue: 1 for
// the most colourful shade there is, 0 for grey.
double ChromaShare(const QColor &colour)
{
    const Oklch oklch = Oklch::Of(colour);
    const double most = Oklch::MaxChroma(oklch.lightness, oklch.hue);
    return most > 0 ? std::min(oklch.chroma / most, 1.0) : 0;
}

double HueDistance(const QColor &a, const QColor &b)
{
    const double distance = std::abs(Oklch::Of(a).hue - Oklch::Of(b).hue);
    return std::min(distance, 360 - distance);
}

// The shade keeps the colour's hue and colourfulness: a green stays a green, not a grey-black
// that merely has a green cast.
void CheckSameColour(const QColor &shade, const QColor &colour)
{
    // In 8-bit channels the darkest shades hold their hue to a few degrees.
    QVERIFY2(
        HueDistance(shade, colour) <= 4,
        qPrintable(QStringLiteral("%1 has another hue than %2").arg(shade.name(), colour.name())));
    QVERIFY2(std::abs(ChromaShare(shade) - ChromaShare(colour)) <= 0.1,
             qPrintable(QStringLiteral("%1 is less colourful than %2 (%3 of %4)")
                            .arg(shade.name(), colour.name())
                            .arg(ChromaShare(shade))
                            .arg(ChromaShare(colour))));
}

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void ratio_data();
    void ratio();
    void legibleShade_data();
    void legibleShade();
    void linkColour_data();
    void linkColour();
};

void TestContrast::ratio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("equal colours") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
    QTest::newRow("green on white") << QColor(0x00, 0x80, 0x00) << QColor(Qt::white) << 5.14;
    QTest::newRow("green on light grey")
        << QColor(0x00, 0x80, 0x00) << QColor(0xef, 0xef, 0xef) << 4.47;
    QTest::newRow("grey on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("blue on dark grey")
        << QColor(0x00, 0x00, 0xff) << QColor(0x35, 0x35, 0x35) << 1.43;
    QTest::newRow("yellow on black") << QColor(Qt::yellow) << QColor(Qt::black) << 19.56;
}

void TestContrast::ratio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(Contrast::Ratio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(Contrast::Ratio(a, b))));
}

void TestContrast::legibleShade_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept"); // the colour is legible as it is

    const QColor green(0x00, 0x80, 0x00);
    const QColor blue(0x00, 0x00, 0xff);
    const QColor dimBlue(0x2a, 0x82, 0xda);
    const QColor white(Qt::white), black(Qt::black);
    const QColor light(0xef, 0xef, 0xef), dark(0x35, 0x35, 0x35), midGrey(0x7a, 0x7a, 0x7a);
    QTest::newRow("green on white") << green << white << true;
    QTest::newRow("green on light grey") << green << light << false;
    QTest::newRow("green on dark grey") << green << dark << false;
    QTest::newRow("green on black") << green << black << false;
    QTest::newRow("green on mid grey") << green << midGrey << false;
    QTest::newRow("blue on dark grey") << blue << dark << false;
    QTest::newRow("blue on black") << blue << black << false;
    QTest::newRow("blue on mid grey") << blue << midGrey << false;
    QTest::newRow("dim blue on white") << dimBlue << white << false;
    QTest::newRow("dim blue on mid grey") << dimBlue << midGrey << false;
    QTest::newRow("dim blue on black") << dimBlue << black << true;
    QTest::newRow("light blue on dark grey") << QColor(0x5c, 0xa8, 0xff) << dark << true;
    QTest::newRow("yellow on white") << QColor(Qt::yellow) << white << false;
}

void TestContrast::legibleShade()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, kept);

    const QColor shade = Contrast::LegibleShade(colour, background);
    QVERIFY2(Contrast::Ratio(shade, background) >= Contrast::TextRatio, qPrintable(shade.name()));
    if (kept) {
        QCOMPARE(shade, colour);
        return;
    }
    CheckSameColour(shade, colour);
    // A shade of it much closer to the colour would not do (a few steps of lightness: one may
    // be lost going to 8-bit channels and back).
    const Oklch own = Oklch::Of(colour);
    const Oklch found = Oklch::Of(shade);
    const double closerLightness =
        found.lightness + (found.lightness < own.lightness ? 0.01 : -0.01);
    const Oklch closer{closerLightness,
                       ChromaShare(colour) * Oklch::MaxChroma(closerLightness, own.hue), own.hue};
    QVERIFY2(Contrast::Ratio(closer.ToColour(), background) < Contrast::TextRatio,
             qPrintable(closer.ToColour().name()));
}

void TestContrast::linkColour_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("link");
    QTest::addColumn<QColor>("wanted"); // or none: a legible shade of the palette's own blue

    QTest::newRow("legible blue link")
        << QColor(Qt::white) << QColor(0x1a, 0x5f, 0xb4) << QColor(0x1a, 0x5f, 0xb4);
    // A theme's own link colour that is legible wins, whatever its hue.
    QTest::newRow("high contrast, yellow link")
        << QColor(Qt::black) << QColor(Qt::yellow) << QColor(Qt::yellow);
    QTest::newRow("legible dark red link")
        << QColor(Qt::white) << QColor(0xa0, 0x00, 0x00) << QColor(0xa0, 0x00, 0x00);
    QTest::newRow("legible grey link")
        << QColor(Qt::white) << QColor(0x50, 0x50, 0x60) << QColor(0x50, 0x50, 0x60);
    // One that is not, and is no blue, gives way to classic blue.
    QTest::newRow("illegible red link") << QColor(Qt::white) << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("illegible grey link")
        << QColor(Qt::white) << QColor(0xa0, 0xa0, 0xb0) << QColor(Qt::blue);
    QTest::newRow("illegible yellow link on mid grey")
        << QColor(0x7a, 0x7a, 0x7a) << QColor(Qt::yellow) << QColor(0x00, 0x05, 0x3b);
    QTest::newRow("dim blue link on dark")
        << QColor(0x35, 0x35, 0x35) << QColor(0x2a, 0x82, 0xda) << QColor();
    QTest::newRow("dim blue link on mid grey")
        << QColor(0x7a, 0x7a, 0x7a) << QColor(0x2a, 0x82, 0xda) << QColor();
}

void TestContrast::linkColour()
{
    QFETCH(QColor, window);
    QFETCH(QColor, link);
    QFETCH(QColor, wanted);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Link, link);
    const QColor colour = Contrast::LinkColour(palette, window);
    QVERIFY2(Contrast::Ratio(colour, window) >= Contrast::TextRatio, qPrintable(colour.name()));
    if (wanted.isValid())
        QCOMPARE(colour, wanted);
    else
        CheckSameColour(colour, link);
}

PALVERN_REGISTER_TEST(TestContrast)

#include "tst_contrast.moc"
