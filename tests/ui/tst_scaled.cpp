// The windows on a scaled screen (ctest runs this program at QT_SCALE_FACTOR 1 and 2): the
// About box's icon is drawn from an image with as many pixels as the screen shows, not a
// stretched smaller one, and no text of either window is cut off.

#include "tests/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QtTest>

class TestScaled : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aboutIconIsSharp();
    void nothingIsCutOff_data();
    void nothingIsCutOff();

private:
    std::unique_ptr<Window> w_;
};

void TestScaled::init()
{
    w_ = std::make_unique<Window>();
    w_->Show();
    w_->aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w_->aboutBox));
}

void TestScaled::cleanup()
{
    w_.reset();
}

void TestScaled::aboutIconIsSharp()
{
    const auto *icon = w_->aboutBox.findChild<QLabel *>("ProgramIcon");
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
    QTest::addColumn<QString>("name");

    for (const char *name : {"btnEscape", "btnUnescape", "Label4", "lbUrl"})
        QTest::addRow("window %s", name) << false << name;
    for (const char *name : {"lbProductName", "Label1", "lbVersion", "Label4", "Label2", "lbUrl",
                             "Label3", "lbEmail", "OKButton"})
        QTest::addRow("About box %s", name) << true << name;
}

void TestScaled::nothingIsCutOff()
{
    QFETCH(bool, aboutBox);
    QFETCH(QString, name);

    QWidget *window = aboutBox ? static_cast<QWidget *>(&w_->aboutBox) : &w_->window;
    const auto *widget = window->findChild<QWidget *>(name);
    QVERIFY(widget);
    // The widget's whole text fits into it, and the widget lies inside its window. A label
    // needs its size hint; a button its caption's width beside its drop-down arrow, if any.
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

QTEST_MAIN(TestScaled)

#include "tst_scaled.moc"
