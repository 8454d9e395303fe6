// Colours in OKLCH: the lightness, chroma and hue of sRGB colours as OKLab gives them, the way
// back to the same 8-bit colour, and a chroma beyond what sRGB shows brought into it at the
// same lightness and hue.

#include "platform/widgets/Oklch.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

class TestOklch : public QObject
{
    Q_OBJECT

private slots:
    void knownColours_data();
    void knownColours();
    void outOfGamutChroma_data();
    void outOfGamutChroma();
};

void TestOklch::knownColours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("lightness");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("hue"); // not checked for a grey

    // OKLab's published values for the sRGB primaries and white.
    QTest::newRow("white") << QColor(Qt::white) << 1.0 << 0.0 << 0.0;
    QTest::newRow("black") << QColor(Qt::black) << 0.0 << 0.0 << 0.0;
    QTest::newRow("red") << QColor(Qt::red) << 0.6280 << 0.2577 << 29.23;
    QTest::newRow("green") << QColor(0x00, 0xff, 0x00) << 0.8664 << 0.2948 << 142.50;
    QTest::newRow("blue") << QColor(Qt::blue) << 0.4520 << 0.3132 << 264.05;
}

void TestOklch::knownColours()
{
    QFETCH(QColor, colour);
    QFETCH(double, lightness);
    QFETCH(double, chroma);
    QFETCH(double, hue);

    const Oklch oklch = Oklch::Of(colour);
    QVERIFY2(qAbs(oklch.lightness - lightness) < 0.001,
             qPrintable(QString::number(oklch.lightness)));
    QVERIFY2(qAbs(oklch.chroma - chroma) < 0.001, qPrintable(QString::number(oklch.chroma)));
    if (chroma > 0)
        QVERIFY2(qAbs(oklch.hue - hue) < 0.1, qPrintable(QString::number(oklch.hue)));
    QCOMPARE(oklch.ToColour(), colour);
    QCOMPARE(oklch.ToColour(128).alpha(), 128);
}

void TestOklch::outOfGamutChroma_data()
{
    QTest::addColumn<double>("lightness");
    QTest::addColumn<double>("hue");

    QTest::newRow("dark green") << 0.2 << 142.5;
    QTest::newRow("light blue") << 0.8 << 264.0;
    QTest::newRow("mid red") << 0.5 << 29.0;
}

void TestOklch::outOfGamutChroma()
{
    QFETCH(double, lightness);
    QFETCH(double, hue);

    // Far more chroma than sRGB shows there: the colour is the most colourful one that it does,
    // at the same lightness and hue.
    const QColor shown = Oklch{lightness, 0.4, hue}.ToColour();
    const Oklch back = Oklch::Of(shown);
    QVERIFY2(qAbs(back.lightness - lightness) < 0.01, qPrintable(shown.name()));
    QVERIFY2(qAbs(back.hue - hue) < 2, qPrintable(shown.name()));
    const double most = Oklch::MaxChroma(lightness, hue);
    QVERIFY(most > 0.05 && most < 0.4);
    QVERIFY2(qAbs(back.chroma - most) < 0.01, qPrintable(shown.name()));
    // One of its channels is at an end of its range: a little more chroma would leave sRGB.
    const int red = shown.red(), green = shown.green(), blue = shown.blue();
    QVERIFY(std::min({red, green, blue}) == 0 || std::max({red, green, blue}) == 255);
}

PALVERN_REGISTER_TEST(TestOklch)

#include "tst_oklch.moc"
