// The contrast ratio as the WCAG defines it, and the legible shades chosen from it: the colour
// itself where it is legible, otherwise the closest shade of the same hue that is.

#include "platform/widgets/Contrast.h"
#include "tests/support/TestRegistry.h"

#include <QPalette>
#include <QtTest>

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

    QTest::newRow("green on white") << QColor(0x00, 0x80, 0x00) << QColor(Qt::white) << true;
    QTest::newRow("green on light grey")
        << QColor(0x00, 0x80, 0x00) << QColor(0xef, 0xef, 0xef) << false;
    QTest::newRow("green on dark grey")
        << QColor(0x00, 0x80, 0x00) << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("blue on dark grey")
        << QColor(0x00, 0x00, 0xff) << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("blue on black") << QColor(0x00, 0x00, 0xff) << QColor(Qt::black) << false;
    QTest::newRow("blue on mid grey")
        << QColor(0x00, 0x00, 0xff) << QColor(0x80, 0x80, 0x80) << false;
    QTest::newRow("light blue on dark grey")
        << QColor(0x5c, 0xa8, 0xff) << QColor(0x35, 0x35, 0x35) << true;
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
    // The same hue and saturation, and a shade much closer to the colour would not do (two
    // steps of lightness: one may be lost going to 8-bit red, green and blue and back).
    QVERIFY(qAbs(shade.hslHue() - colour.hslHue()) <= 3);
    QVERIFY(qAbs(shade.hslSaturation() - colour.hslSaturation()) <= 3);
    const int step = shade.lightness() < colour.lightness() ? 2 : -2;
    const QColor closer =
        QColor::fromHsl(colour.hslHue(), colour.hslSaturation(), shade.lightness() + step);
    QVERIFY2(Contrast::Ratio(closer, background) < Contrast::TextRatio, qPrintable(closer.name()));
}

void TestContrast::linkColour_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("link");
    QTest::addColumn<QColor>("wanted"); // or none: a legible shade of classic blue

    QTest::newRow("legible blue link")
        << QColor(Qt::white) << QColor(0x1a, 0x5f, 0xb4) << QColor(0x1a, 0x5f, 0xb4);
    QTest::newRow("red link") << QColor(Qt::white) << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("grey link") << QColor(Qt::white) << QColor(0x50, 0x50, 0x60) << QColor(Qt::blue);
    QTest::newRow("dim blue link on dark")
        << QColor(0x35, 0x35, 0x35) << QColor(0x2a, 0x82, 0xda) << QColor();
}

void TestContrast::linkColour()
{
    QFETCH(QColor, window);
    QFETCH(QColor, link);
    QFETCH(QColor, wanted);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Link, link);
    const QColor colour = Contrast::LinkColour(palette);
    QVERIFY(Contrast::Ratio(colour, window) >= Contrast::TextRatio);
    if (wanted.isValid())
        QCOMPARE(colour, wanted);
    else
        QVERIFY(qAbs(colour.hslHue() - link.hslHue()) <= 3); // a shade of the palette's own blue
}

PALVERN_REGISTER_TEST(TestContrast)

#include "tst_contrast.moc"
