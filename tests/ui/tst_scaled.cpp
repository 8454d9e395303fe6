// The windows on a scaled screen (ctest runs this program at scale 1 on the offscreen platform's
// 800 by 800 screen, and at QT_SCALE_FACTOR 2 on a 1280 by 1024 one, 640 by 512 at that scale):
// the About box's icon is drawn from an image with as many pixels as the screen shows, not a
// stretched smaller one; at every font the window opens whole inside the screen's available
// area, each pane shows at least five lines where the screen has room for them, and no text of
// either window is cut off.

#include "tests/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QtTest>

namespace {

// Every text of the window fits into its widget, and every widget lies inside the window. A
// label needs its size hint; a button its caption's width beside its drop-down arrow, if any.
void CheckNothingCutOff(QWidget *window, const QStringList &names)
{
    for (const QString &name : names) {
        const auto *widget = window->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        QString text;
        QSize needed;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            text = label->text();
            needed = label->sizeHint();
        } else {
            text = qobject_cast<const QAbstractButton *>(widget)->text();
            needed = widget->fontMetrics().size(Qt::TextShowMnemonic, text);
            if (qobject_cast<const ArrowButton *>(widget))
                needed.rwidth() += ArrowButton::ArrowWidth;
        }
        QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                 qPrintable(QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                                .arg(text)
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(widget->width())
                                .arg(widget->height())));
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        QVERIFY2(window->rect().contains(inWindow), qPrintable(text));
    }
}

const QStringList WindowTexts{"btnEscape", "btnUnescape", "Label4", "lbUrl"};
const QStringList AboutTexts{"lbProductName", "Label1", "lbVersion", "Label4",  "Label2",
                             "lbUrl",         "Label3", "lbEmail",   "OKButton"};

QString Rect(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

class TestScaled : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void aboutIconIsSharp();
    void nothingIsCutOff_data();
    void nothingIsCutOff();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();

private:
    std::unique_ptr<Window> ShowBoth();

    QFont designFont_ = QApplication::font();
};

void TestScaled::cleanup()
{
    QApplication::setFont(designFont_);
}

std::unique_ptr<Window> TestScaled::ShowBoth()
{
    auto w = std::make_unique<Window>();
    w->Show();
    w->aboutBox.show();
    if (!QTest::qWaitForWindowExposed(&w->aboutBox))
        return nullptr;
    return w;
}

void TestScaled::aboutIconIsSharp()
{
    const std::unique_ptr<Window> w = ShowBoth();
    QVERIFY(w);
    const auto *icon = w->aboutBox.findChild<QLabel *>("ProgramIcon");
    const qreal scale = icon->devicePixelRatioF();
    const int pixels = qRound(48 * scale);
    const QPixmap shown = icon->pixmap();
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(48, 48));
    QCOMPARE(shown.size(), QSize(pixels, pixels));

    // The image rendered at that size is the one shown, pixel for pixel (a pixmap holds its
    // pixels premultiplied).
    QImage rendered(QStringLiteral(":/icons/sizes/%1.png").arg(pixels));
    QVERIFY2(!rendered.isNull(), qPrintable(QStringLiteral("no %1-pixel image").arg(pixels)));
    rendered.setDevicePixelRatio(shown.devicePixelRatio());
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestScaled::nothingIsCutOff_data()
{
    QTest::addColumn<bool>("aboutBox");

    QTest::newRow("window") << false;
    QTest::newRow("About box") << true;
}

void TestScaled::nothingIsCutOff()
{
    QFETCH(bool, aboutBox);

    const std::unique_ptr<Window> w = ShowBoth();
    QVERIFY(w);
    if (aboutBox)
        CheckNothingCutOff(&w->aboutBox, AboutTexts);
    else
        CheckNothingCutOff(&w->window, WindowTexts);
}

void TestScaled::windowFitsTheScreen_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("switched"); // the font changes while the window shows

    for (int points : {9, 14, 18})
        QTest::addRow("%d pt", points) << points << false;
    QTest::newRow("switched to 18 pt") << 18 << true;
}

void TestScaled::windowFitsTheScreen()
{
    QFETCH(int, points);
    QFETCH(bool, switched);

    QFont font = designFont_;
    font.setPointSize(points);
    if (!switched)
        QApplication::setFont(font);
    const std::unique_ptr<Window> w = ShowBoth();
    QVERIFY(w);
    if (switched) {
        QApplication::setFont(font);
        // The window measures its texts once they have the new font, and lays them out.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The whole window, its frame included, inside the part of the screen that windows may take.
    const QRect available = w->window.screen()->availableGeometry();
    QVERIFY2(available.contains(w->window.frameGeometry()),
             qPrintable(Rect(w->window.frameGeometry()) + " is not inside " + Rect(available)));
    // Each pane shows five lines; on a screen as low as 1280 by 1024 at scale 2 (512 tall),
    // 18 pt leaves room for fewer, shared alike.
    const int wanted = points >= 18 && available.height() < 600 ? 3 : 5;
    for (PaneEdit *pane : {w->source(), w->output()}) {
        const int lines = pane->viewport()->height() / pane->fontMetrics().lineSpacing();
        QVERIFY2(
            lines >= wanted,
            qPrintable(QStringLiteral("%1 shows %2 lines").arg(pane->accessibleName()).arg(lines)));
    }
    CheckNothingCutOff(&w->window, WindowTexts);
    CheckNothingCutOff(&w->aboutBox, AboutTexts);
    QVERIFY(available.contains(w->aboutBox.frameGeometry()));
}

QTEST_MAIN(TestScaled)

#include "tst_scaled.moc"
