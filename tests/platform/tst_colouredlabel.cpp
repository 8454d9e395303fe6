// The coloured label alone: its colour in the shade legible on the window's background, which
// follows the palette of the window it is in and every later change of it.

#include "platform/widgets/ColouredLabel.h"
#include "platform/widgets/Contrast.h"
#include "tests/support/DarkPalette.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>
#include <QVBoxLayout>

namespace {

QColor Shown(const QWidget *label, QPalette::ColorGroup group = QPalette::Active)
{
    return label->palette().color(group, QPalette::WindowText);
}

double RatioOnWindow(const QWidget *label)
{
    return Contrast::Ratio(Shown(label), label->palette().color(QPalette::Window));
}

QPalette Light()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, Qt::black);
    return light;
}

} // namespace

class TestColouredLabel : public QObject
{
    Q_OBJECT

private slots:
    void shadeFollowsPalette_data();
    void shadeFollowsPalette();
    void takesTheWindowsPaletteWhenShown();
};

void TestColouredLabel::shadeFollowsPalette_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("keptOnLight"); // legible as it is on the light background

    QTest::newRow("dark green") << QColor(0x00, 0x60, 0x00) << true;
    QTest::newRow("green") << QColor(0x00, 0x80, 0x00) << false;
    QTest::newRow("dark red") << QColor(0x90, 0x00, 0x00) << true;
}

void TestColouredLabel::shadeFollowsPalette()
{
    QFETCH(QColor, colour);
    QFETCH(bool, keptOnLight);

    QWidget window;
    window.setPalette(Light());
    auto *label = new ColouredLabel(&window);
    label->setText(QStringLiteral("It is legible"));
    label->setColour(colour);
    QCOMPARE(label->Colour(), colour);
    if (keptOnLight)
        QCOMPARE(Shown(label), colour);
    QVERIFY2(RatioOnWindow(label) >= Contrast::TextRatio, qPrintable(Shown(label).name()));
    QCOMPARE(Shown(label).hslHue(), colour.hslHue());
    const QColor onLight = Shown(label);

    // To a dark palette and back: the shade follows both ways, and the colour asked for stays.
    window.setPalette(DarkPalette());
    QVERIFY2(RatioOnWindow(label) >= Contrast::TextRatio, qPrintable(Shown(label).name()));
    QVERIFY(Shown(label).lightness() > onLight.lightness());
    QCOMPARE(Shown(label, QPalette::Inactive), Shown(label));
    QCOMPARE(label->Colour(), colour);
    window.setPalette(Light());
    QCOMPARE(Shown(label), onLight);
}

void TestColouredLabel::takesTheWindowsPaletteWhenShown()
{
    // Made before it has a window, then put into a dark one: its shade is the dark window's.
    auto *label = new ColouredLabel;
    label->setColour(QColor(0x00, 0x80, 0x00));
    QWidget window;
    window.setPalette(DarkPalette());
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(0x35, 0x35, 0x35));
    QVERIFY2(RatioOnWindow(label) >= Contrast::TextRatio, qPrintable(Shown(label).name()));
}

PALVERN_REGISTER_TEST(TestColouredLabel)

#include "tst_colouredlabel.moc"
