// Right to left, as Arabic lays the windows out: the About box's columns and the window's labels
// hold their texts at the side the text direction starts from, "1.0" and the links among them
// (texts that are themselves left to right); the panes align each paragraph by its own
// direction, whatever the window's.

#include "platform/pane/PaneEdit.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/ui/MainWindowFixture.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QtTest>

namespace {

// The columns of the widget's picture that hold ink: anything but its background.
QPair<int, int> InkColumns(QWidget *widget)
{
    QImage picture(widget->size(), QImage::Format_RGB32);
    const QColor background = widget->palette().color(widget->backgroundRole());
    picture.fill(background);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = picture.width(), right = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

const QString Arabic = QString::fromUtf8("مرحبا بالعالم");
const QString Latin = QStringLiteral("Hello world");

// Types the text as a keyboard of its script does: one key press for each character.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

class TestRightToLeft : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void labelsStartAtTheTextDirectionsSide_data();
    void labelsStartAtTheTextDirectionsSide();
    void paneAlignsEachParagraphByItsDirection_data();
    void paneAlignsEachParagraphByItsDirection();
    void dropDownKeepsToTheButtonsEdge_data();
    void dropDownKeepsToTheButtonsEdge();

private:
    QFont designFont_ = QApplication::font();
};

void TestRightToLeft::cleanup()
{
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QApplication::setFont(designFont_);
}

void TestRightToLeft::labelsStartAtTheTextDirectionsSide_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("aboutBox");
    QTest::addColumn<QString>("name");

    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const char *side = direction == Qt::RightToLeft ? "right to left" : "left to right";
        // The labels that are wider than their texts: the About box's second column, and the
        // window's label beside its longer link.
        for (const char *name : {"lbProductName", "lbVersion", "lbUrl", "lbEmail"})
            QTest::addRow("%s, About box %s", side, name) << direction << true << name;
        QTest::addRow("%s, window Label4", side) << direction << false << "Label4";
    }
}

void TestRightToLeft::labelsStartAtTheTextDirectionsSide()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, aboutBox);
    QFETCH(QString, name);

    QGuiApplication::setLayoutDirection(direction);
    Window w;
    w.Show();
    w.aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.aboutBox));
    QWidget *window = aboutBox ? static_cast<QWidget *>(&w.aboutBox) : &w.window;
    auto *label = window->findChild<QLabel *>(name);
    QVERIFY(label);
    // The label is wider than its text (its column's width, or the row's), unless the product's
    // texts make it the column's widest: then its side cannot be seen.
    const auto [left, right] = InkColumns(label);
    const QRect contents = label->contentsRect();
    if (right - left + 1 >= contents.width() - 4)
        QSKIP(qPrintable(QStringLiteral("\"%1\" fills its column").arg(label->text())));
    // Its text starts at the side its direction starts from (within a pixel or two of
    // letter-spacing).
    if (direction == Qt::RightToLeft)
        QVERIFY2(right >= contents.right() - 3, qPrintable(QStringLiteral("\"%1\" ends at %2 of %3")
                                                               .arg(label->text())
                                                               .arg(right)
                                                               .arg(contents.right())));
    else
        QVERIFY2(left <= contents.left() + 3,
                 qPrintable(QStringLiteral("\"%1\" starts at %2").arg(label->text()).arg(left)));
}

void TestRightToLeft::paneAlignsEachParagraphByItsDirection_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");

    QTest::newRow("left-to-right window") << Qt::LeftToRight;
    QTest::newRow("right-to-left window") << Qt::RightToLeft;
}

void TestRightToLeft::paneAlignsEachParagraphByItsDirection()
{
    QFETCH(Qt::LayoutDirection, direction);

    QGuiApplication::setLayoutDirection(direction);
    Window w;
    w.Show();
    PaneEdit *pane = w.source();
    pane->setFocus();
    // Typed, a Latin paragraph and an Arabic one under it.
    QTest::keyClicks(pane, Latin);
    QTest::keyClick(pane, Qt::Key_Return);
    Type(pane, Arabic);
    QCOMPARE(pane->toPlainText(), Latin + u'\n' + Arabic);

    // Escaped into the output pane, which fills a document of its own: the same paragraphs.
    ClickMainPart(w.button("btnEscape"));
    QTRY_VERIFY(!w.output()->Filling());
    QCOMPARE(w.output()->Text(), pane->toPlainText());

    // Where each paragraph starts: the Latin one at the left edge, the Arabic one at the right.
    for (PaneEdit *shown : {pane, w.output()}) {
        const int width = shown->viewport()->width();
        for (const QString &text : {Latin, Arabic}) {
            QTextCursor start(shown->document()->findBlockByNumber(text == Latin ? 0 : 1));
            const int x = shown->cursorRect(start).x();
            const QString where = QStringLiteral("%1 starts at %2 of %3")
                                      .arg(shown->accessibleName())
                                      .arg(x)
                                      .arg(width);
            if (text == Arabic)
                QVERIFY2(x > width - 12, qPrintable(where));
            else
                QVERIFY2(x < 12, qPrintable(where));
        }
    }
}

void TestRightToLeft::dropDownKeepsToTheButtonsEdge_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("name");

    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (int points : {9, 14})
            for (const char *name : {"btnEscape", "btnUnescape"})
                QTest::addRow("%s, %d pt, %s",
                              direction == Qt::RightToLeft ? "right to left" : "left to right",
                              points, name)
                    << direction << points << name;
}

void TestRightToLeft::dropDownKeepsToTheButtonsEdge()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, points);
    QFETCH(QString, name);

    QGuiApplication::setLayoutDirection(direction);
    QFont font = designFont_;
    font.setPointSize(points);
    QApplication::setFont(font);
    Window w;
    w.Show();
    ArrowButton *button = w.button(name);

    // The drop-down opens under the button, from the edge its direction starts at: the left one
    // left to right, the right one right to left, exactly.
    QRect menu;
    WhenUp([] { return QApplication::activePopupWidget(); },
           [&menu](QWidget *popup) {
               menu = popup->geometry();
               QTest::keyClick(popup, Qt::Key_Escape);
           });
    ClickArrowStrip(button);
    const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
    QVERIFY(menu.isValid());
    QCOMPARE(menu.top(), shown.bottom() + 1);
    if (direction == Qt::RightToLeft)
        QCOMPARE(menu.right(), shown.right());
    else
        QCOMPARE(menu.left(), shown.left());
}

PALVERN_REGISTER_TEST(TestRightToLeft)

#include "tst_righttoleft.moc"
