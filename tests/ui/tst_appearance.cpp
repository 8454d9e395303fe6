// The windows with the desktop's own appearance: on light, dark, high-contrast and mid-grey
// palettes the green label and the links keep their hues in shades that reach 4.5:1 against the
// background (a link colour of the palette's that is legible as it is is kept), and follow the
// palette when it changes while they show; at 9, 11 and 14 pt every text fits
// into its widget, every widget into its window, and no two texts overlap.

#include "platform/widgets/Contrast.h"
#include "platform/widgets/LinkLabel.h"
#include "platform/widgets/Oklch.h"
#include "tests/support/ContrastPalettes.h"
#include "tests/support/DarkPalette.h"
#include "tests/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QStyle>
#include <QtTest>

Q_DECLARE_METATYPE(QPalette)

namespace {

// The colour's hue as people see it, in degrees, and its chroma as a share of the most that
// sRGB shows at its lightness and hue (1 for the most colourful shade there is, 0 for grey).
double Hue(const QColor &colour)
{
    return Oklch::Of(colour).hue;
}

double ChromaShare(const QColor &colour)
{
    const Oklch oklch = Oklch::Of(colour);
    return oklch.chroma / Oklch::MaxChroma(oklch.lightness, oklch.hue);
}

// A green or a blue, and as colourful as the colours asked for (green #008000, classic blue
// #0000ff and the palettes' blues are all at least 0.75): not a grey with a cast of the hue.
bool GreenHue(const QColor &colour)
{
    return Hue(colour) >= 130 && Hue(colour) <= 155 && ChromaShare(colour) >= 0.75;
}

bool BlueHue(const QColor &colour)
{
    return Hue(colour) >= 240 && Hue(colour) <= 275 && ChromaShare(colour) >= 0.75;
}

// The labels whose colours are their own, by window and name.
QList<QPair<QWidget *, QString>> ColouredLabels(Window &w)
{
    return {{&w.window, "Label4"},
            {&w.window, "lbUrl"},
            {&w.aboutBox, "Label4"},
            {&w.aboutBox, "lbUrl"},
            {&w.aboutBox, "lbEmail"}};
}

// Every label and button of a window that shows a text or a picture.
QList<QWidget *> TextWidgets(QWidget *window)
{
    QList<QWidget *> widgets;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(widget);
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        if (widget->window() == window && widget->isVisible() &&
            ((label && (!label->text().isEmpty() || !label->pixmap().isNull())) || button))
            widgets << widget;
    }
    return widgets;
}

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void coloursAreLegible_data();
    void coloursAreLegible();
    void coloursFollowThePalette();
    void textsFit_data();
    void textsFit();
    void designSizesAtTheDesignFont();

private:
    void CheckColours(Window &w, const QString &palette);

    QFont designFont_ = QApplication::font();
};

void TestAppearance::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(designFont_);
}

void TestAppearance::CheckColours(Window &w, const QString &palette)
{
    const QColor ownLink = QApplication::palette().color(QPalette::Link);
    for (auto [window, name] : ColouredLabels(w)) {
        auto *label = window->findChild<QLabel *>(name);
        QVERIFY(label);
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor background = window->palette().color(QPalette::Window);
        const double ratio = Contrast::Ratio(text, background);
        qInfo("%s, %s %s: %s on %s, %.2f:1", qPrintable(palette), qPrintable(window->objectName()),
              qPrintable(name), qPrintable(text.name()), qPrintable(background.name()), ratio);
        QVERIFY2(ratio >= Contrast::TextRatio, qPrintable(QString::number(ratio)));
        // A link keeps the palette's own colour when that is legible, whatever its hue.
        const bool link = qobject_cast<LinkLabel *>(label);
        if (link && Contrast::Ratio(ownLink, background) >= Contrast::TextRatio)
            QCOMPARE(text, ownLink);
        else
            QVERIFY2(link ? BlueHue(text) : GreenHue(text), qPrintable(text.name()));

        // What is drawn is that shade: the label's picture holds pixels of exactly that colour
        // (the cores of the letters), on the window's background.
        QImage picture(label->size(), QImage::Format_RGB32);
        picture.fill(background);
        label->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        int exact = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                exact += picture.pixelColor(x, y) == text;
        QVERIFY2(exact > 0, qPrintable(name + " is drawn in another colour"));
    }
}

void TestAppearance::coloursAreLegible_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("link"); // the link colour wanted, or none when it is derived

    const QPalette standard = QApplication::style()->standardPalette();
    QTest::newRow("default") << standard << QColor();
    QTest::newRow("dark, light blue link")
        << DarkPalette(QColor(0x5c, 0xa8, 0xff)) << QColor(0x5c, 0xa8, 0xff);
    QTest::newRow("dark, dim blue link") << DarkPalette(QColor(0x2a, 0x82, 0xda)) << QColor();
    QTest::newRow("dark, stock blue link") << DarkPalette(QColor(0x00, 0x00, 0xff)) << QColor();
    QPalette orange = standard;
    orange.setColor(QPalette::Link, QColor(0xc0, 0x50, 0x00));
    QTest::newRow("light, orange link") << orange << QColor();
    QTest::newRow("black high contrast, yellow link")
        << HighContrastPalette() << QColor(Qt::yellow);
    QTest::newRow("mid grey") << MidGreyPalette() << QColor();
}

void TestAppearance::coloursAreLegible()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, link);

    QApplication::setPalette(palette);
    Window w;
    w.Show();
    w.aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.aboutBox));
    CheckColours(w, QTest::currentDataTag());
    // A legible blue of the palette's own is the link colour.
    if (link.isValid())
        QCOMPARE(w.window.findChild<QLabel *>("lbUrl")->palette().color(QPalette::WindowText),
                 link);
}

void TestAppearance::coloursFollowThePalette()
{
    // The desktop switches to a dark scheme and back while the windows show.
    Window w;
    w.Show();
    w.aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.aboutBox));
    QApplication::setPalette(DarkPalette(QColor(0x2a, 0x82, 0xda)));
    QCoreApplication::processEvents();
    QCOMPARE(w.window.palette().color(QPalette::Window), QColor(0x35, 0x35, 0x35));
    CheckColours(w, "switched to dark");
    QApplication::setPalette(QApplication::style()->standardPalette());
    QCoreApplication::processEvents();
    QCOMPARE(w.window.palette().color(QPalette::Window),
             QApplication::style()->standardPalette().color(QPalette::Window));
    CheckColours(w, "switched back");
}

void TestAppearance::textsFit_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("switched"); // the font changes while the windows show

    for (int points : {9, 11, 14})
        QTest::addRow("%d pt", points) << points << false;
    QTest::newRow("switched to 14 pt") << 14 << true;
}

void TestAppearance::textsFit()
{
    QFETCH(int, points);
    QFETCH(bool, switched);

    QFont font = designFont_;
    font.setPointSize(points);
    if (!switched)
        QApplication::setFont(font);
    Window w;
    w.Show();
    w.aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.aboutBox));
    if (switched) {
        QApplication::setFont(font);
        // The windows measure their texts once the texts have the new font, and lay them out.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    for (QWidget *window :
         {static_cast<QWidget *>(&w.window), static_cast<QWidget *>(&w.aboutBox)}) {
        QVERIFY(window->width() >= window->minimumWidth());
        const QList<QWidget *> widgets = TextWidgets(window);
        QVERIFY(widgets.size() >= 4);
        QList<QRect> placed;
        for (QWidget *widget : widgets) {
            // The text's width and the height its letters take (ascenders to descenders),
            // beside the drop-down arrow and inside the margins where there are such.
            QString text;
            int margins = 0;
            if (const auto *label = qobject_cast<const QLabel *>(widget)) {
                text = label->text();
                margins = 2 * label->margin() + label->contentsMargins().left() +
                          label->contentsMargins().right();
            } else {
                text = qobject_cast<const QAbstractButton *>(widget)->text();
                if (qobject_cast<const ArrowButton *>(widget))
                    margins = ArrowButton::ArrowWidth;
            }
            const QFontMetrics metrics = widget->fontMetrics();
            const QString shown = QString(text)
                                      .replace(QLatin1String("&&"), QLatin1String("\x1f"))
                                      .remove(QLatin1Char('&'))
                                      .replace(QLatin1Char('\x1f'), QLatin1Char('&'));
            const QSize needed(metrics.horizontalAdvance(shown) + margins,
                               metrics.tightBoundingRect(shown).height());
            if (text.isEmpty()) {
                placed << QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
                continue;
            }
            QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                     qPrintable(QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                                    .arg(text)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(widget->width())
                                    .arg(widget->height())));
            const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
            QVERIFY2(window->rect().contains(inWindow),
                     qPrintable(QStringLiteral("\"%1\" lies outside its window").arg(text)));
            for (const QRect &other : placed)
                QVERIFY2(!inWindow.intersects(other),
                         qPrintable(QStringLiteral("\"%1\" overlaps another text").arg(text)));
            placed << inWindow;
        }
    }
}

void TestAppearance::designSizesAtTheDesignFont()
{
    // At the font the windows were designed for they keep their sizes.
    Window w;
    w.Show();
    w.aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.aboutBox));
    QCOMPARE(w.window.size(), QSize(537, 413));
    QCOMPARE(w.window.minimumSize(), QSize(500, 400));
    QCOMPARE(w.aboutBox.size(), QSize(292, 196));
}

QTEST_MAIN(TestAppearance)

#include "tst_appearance.moc"
