// The arrow button alone: where its strip is, what a press there does, and its mnemonic.

#include "platform/widgets/ArrowButton.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"

#include <QLineEdit>
#include <QtTest>
#include <QVBoxLayout>

// Drives an arrow button through simulated mouse and key events in a real, active window that also
// holds a line edit. Qt Test runs init() before and cleanup() after each test and each data row,
// so clicks or an open menu from one case don't reach the next. The tests find the widgets through
// the shared members and rely on init() having left the focus in the line edit.
class TestArrowButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { window_.reset(); }

    void stripIsTwelvePixelsAtTheRightEdge();
    void pressOnStripOpensMenuOnly();
    void mnemonicClicksWithAltOnly_data();
    void mnemonicClicksWithAltOnly();
    void neverTakesFocus();

private:
    // Owns the widget tree; the raw pointers below point into it and are valid only from init() to
    // cleanup().
    std::unique_ptr<QWidget> window_;
    ArrowButton *button_ = nullptr;
    QMenu *menu_ = nullptr;
    QLineEdit *edit_ = nullptr;
};

void TestArrowButton::init()
{
    window_ = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window_.get());
    edit_ = new QLineEdit;
    button_ = new ArrowButton;
    button_->setText("&Run");
    // The fixed size turns the strip's place into plain numbers: 129 - 12 = 117, so it covers x
    // 117 to 128.
    button_->setFixedSize(129, 33);
    menu_ = new QMenu(button_);
    menu_->addAction("&First")->setObjectName("first");
    button_->setMenu(menu_);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    edit_->setFocus();
}

void TestArrowButton::stripIsTwelvePixelsAtTheRightEdge()
{
    QCOMPARE(button_->ArrowRect(), QRect(129 - 12, 0, 12, 33));
}

void TestArrowButton::pressOnStripOpensMenuOnly()
{
    QSignalSpy clicked(button_, &QAbstractButton::clicked);
    QSignalSpy opened(menu_, &QMenu::aboutToShow);
    // Has to be in place before the press, since the menu opens during it; Escape then closes the
    // menu.
    WhenUp([] { return QApplication::activePopupWidget(); },
           [](QWidget *menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    // Press only: the menu opens on the press, without waiting for a release.
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(129 - 6, 16));
    QCOMPARE(opened.count(), 1);
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(129 - 6, 16));
    QCOMPARE(clicked.count(), 0);

    // One pixel to the left of the strip is the main part.
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(129 - 13, 16));
    // The click at x 116 adds one click, while the menu's count stays at the 1 from before.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(opened.count(), 1);
}

void TestArrowButton::mnemonicClicksWithAltOnly_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << 1;
    QTest::newRow("Alt+Shift") << (Qt::AltModifier | Qt::ShiftModifier) << 0;
    QTest::newRow("Alt+Ctrl") << (Qt::AltModifier | Qt::ControlModifier) << 0;
    QTest::newRow("no modifier") << Qt::KeyboardModifiers() << 0;
}

void TestArrowButton::mnemonicClicksWithAltOnly()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);

    QSignalSpy clicked(button_, &QAbstractButton::clicked);
    // The key goes to the line edit, which has the focus, so the button can react only through its
    // mnemonic.
    QTest::keyClick(edit_, Qt::Key_R, modifiers);
    if (clicks)
        QTRY_COMPARE(clicked.count(), clicks);
    else
        QTest::qWait(300);
    // For the rows that expect 0 this is the actual check, made after 300 ms in which a late click
    // could still arrive.
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(QApplication::focusWidget(), edit_);
}

void TestArrowButton::neverTakesFocus()
{
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(QApplication::focusWidget(), edit_);
    QTest::keyClick(edit_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit_);
}

PALVERN_REGISTER_TEST(TestArrowButton)

#include "tst_arrowbutton.moc"
