// The coloured and link labels alone: their colours in the shade legible on the background they
// are drawn on, which follows the palette of the window they are in, every later change of it,
// and a change of the desktop's theme.

#include "platform/widgets/ColouredLabel.h"
#include "platform/widgets/Contrast.h"
#include "platform/widgets/LinkLabel.h"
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

// Swallows the palette changes that reach the label, so that only what else it is sent can make
// it take its new shade.
class PaletteChangeSwallower : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::PaletteChange;
    }
};

} // namespace

class TestColouredLabel : public QObject
{
    Q_OBJECT

private slots:
    void shadeFollowsPalette_data();
    void shadeFollowsPalette();
    void takesTheWindowsPaletteWhenShown();
    void legibleOnTheBackgroundDrawnBehindIt_data();
    void legibleOnTheBackgroundDrawnBehindIt();
    void themeChangeAloneReshades_data();
    void themeChangeAloneReshades();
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

void TestColouredLabel::legibleOnTheBackgroundDrawnBehindIt_data()
{
    QTest::addColumn<bool>("link");

    QTest::newRow("coloured label") << false;
    QTest::newRow("link label") << true;
}

void TestColouredLabel::legibleOnTheBackgroundDrawnBehindIt()
{
    QFETCH(bool, link);

    // A dark window, and in it a panel that fills its own light background: the label inside
    // the panel is drawn on the panel's colour, not the window's.
    QWidget window;
    window.setPalette(DarkPalette(QColor(0x5c, 0xa8, 0xff)));
    auto *panel = new QWidget(&window);
    panel->setBackgroundRole(QPalette::Base);
    QPalette base = panel->palette();
    base.setColor(QPalette::Base, QColor(0xf8, 0xf8, 0xf8));
    panel->setPalette(base);
    panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(panel);
    ColouredLabel *label = link ? new LinkLabel : new ColouredLabel;
    label->setText(QStringLiteral("Drawn on the panel"));
    if (!link)
        label->setColour(QColor(0x00, 0x80, 0x00));
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QColor drawnOn(0xf8, 0xf8, 0xf8);
    const double ratio = Contrast::Ratio(Shown(label), drawnOn);
    QVERIFY2(ratio >= Contrast::TextRatio, qPrintable(Shown(label).name()));
    // The light blue that the dark window's palette gives is illegible on the panel.
    if (link)
        QVERIFY(Shown(label) != QColor(0x5c, 0xa8, 0xff));
}

void TestColouredLabel::themeChangeAloneReshades_data()
{
    QTest::addColumn<bool>("link");

    QTest::newRow("coloured label") << false;
    QTest::newRow("link label") << true;
}

void TestColouredLabel::themeChangeAloneReshades()
{
    QFETCH(bool, link);

    QWidget window;
    window.setPalette(Light());
    auto *layout = new QVBoxLayout(&window);
    ColouredLabel *label = link ? new LinkLabel : new ColouredLabel;
    label->setText(QStringLiteral("It is legible"));
    if (!link)
        label->setColour(QColor(0x00, 0x80, 0x00));
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor onLight = Shown(label);

    // The window turns dark without the label hearing of it: its shade is the light one still.
    PaletteChangeSwallower swallower;
    label->installEventFilter(&swallower);
    window.setPalette(DarkPalette(QColor(0x00, 0x00, 0xff)));
    label->removeEventFilter(&swallower);
    QCOMPARE(Shown(label), onLight);
    QVERIFY(RatioOnWindow(label) < Contrast::TextRatio);

    // The desktop's theme changes, as the platform tells every window: the label takes the
    // shade for the dark window.
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &themeChange);
    QVERIFY2(RatioOnWindow(label) >= Contrast::TextRatio, qPrintable(Shown(label).name()));
    QVERIFY(Shown(label).lightness() > onLight.lightness());
}

PALVERN_REGISTER_TEST(TestColouredLabel)

#include "tst_colouredlabel.moc"
