// The arrow button alone: where its strip is, what a press there does, its mnemonic, the key that
// opens its drop-down, and what assistive technology sees of its menu.

#include "platform/widgets/ArrowButton.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QtTest>
#include <QVBoxLayout>

// Drives an ArrowButton in a real, active window, with a line edit above it that holds the focus.
// The keyboard tests send their keys to the edit, so the button has to react without being
// focused, and they check afterwards that the focus is still in the edit. Signal spies tell a
// click of the main part from an opening of the menu. The window is built anew before each test
// and each data row, so a changed caption or a detached menu does not carry over.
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
    void dropDownKeyOpensTheMenuAtTheShownEntry_data();
    void dropDownKeyOpensTheMenuAtTheShownEntry();
    void reportsItsPopup_data();
    void reportsItsPopup();

private:
    // Owns all the widgets below through Qt's parent chain; the raw pointers dangle from cleanup
    // until the next init.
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
    // The mouse positions in the tests are worked out from this size, so they must change with it.
    button_->setFixedSize(129, 33);
    menu_ = new QMenu(button_);
    menu_->addAction("&First")->setObjectName("first");
    // The double ampersand is a literal one: the entry reads "Run & more" and its mnemonic is R.
    menu_->addAction("&Run && more")->setObjectName("more");
    button_->setMenu(menu_);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    window_->show();
    window_->activateWindow();
    // Focus and shortcuts need an active window, so this comes before any key is sent.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    edit_->setFocus();
}

void TestArrowButton::stripIsTwelvePixelsAtTheRightEdge()
{
    // Columns 117 to 128, over the full height.
    QCOMPARE(button_->ArrowRect(), QRect(129 - 12, 0, 12, 33));
}

void TestArrowButton::pressOnStripOpensMenuOnly()
{
    QSignalSpy clicked(button_, &QAbstractButton::clicked);
    QSignalSpy opened(menu_, &QMenu::aboutToShow);
    // Set up ahead of the press, because the menu comes up during it; Escape then closes it again.
    WhenUp([] { return QApplication::activePopupWidget(); },
           [](QWidget *menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    // Press only: the menu opens on the press, without waiting for a release.
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(129 - 6, 16));
    QCOMPARE(opened.count(), 1);
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(129 - 6, 16));
    QCOMPARE(clicked.count(), 0);

    // One pixel to the left of the strip is the main part.
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(129 - 13, 16));
    // Column 116 clicks, and the count of openings stays at the one from before.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(opened.count(), 1);
}

void TestArrowButton::mnemonicClicksWithAltOnly_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");

    // A lone modifier is an enum value; it is wrapped because a cell's type must match its
    // column's exactly.
    QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << 1;
    // This chord belongs to the drop-down, so it must not click as well.
    QTest::newRow("Alt+Shift") << (Qt::AltModifier | Qt::ShiftModifier) << 0;
    QTest::newRow("Alt+Ctrl") << (Qt::AltModifier | Qt::ControlModifier) << 0;
    QTest::newRow("no modifier") << Qt::KeyboardModifiers() << 0;
}

void TestArrowButton::mnemonicClicksWithAltOnly()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);

    QSignalSpy clicked(button_, &QAbstractButton::clicked);
    QTest::keyClick(edit_, Qt::Key_R, modifiers);
    // An expected click is polled for; a click that must not come has no signal to wait for, so it
    // gets 300 ms to show up.
    if (clicks)
        QTRY_COMPARE(clicked.count(), clicks);
    else
        QTest::qWait(300);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(QApplication::focusWidget(), edit_);
}

void TestArrowButton::neverTakesFocus()
{
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(QApplication::focusWidget(), edit_);
    // Tab finds no other widget to go to and comes back round to the edit; a button that took Tab
    // focus would have it now.
    QTest::keyClick(edit_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit_);
}

void TestArrowButton::dropDownKeyOpensTheMenuAtTheShownEntry_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Qt::Key>("letter");
    QTest::addColumn<QString>("highlighted"); // the entry's object name

    // An empty name stands for no highlighted entry: "&Run" is only the beginning of an entry's
    // text, which is no match.
    QTest::newRow("caption of no entry") << "&Run" << Qt::Key_R << "";
    QTest::newRow("caption of an entry") << "&Run && more" << Qt::Key_R << "more";
    // A language's own letter, as a translated caption marks it.
    QTest::newRow("Cyrillic letter")
        << QString::fromUtf8("&Кодировать") << Qt::Key(QChar(u'К').unicode()) << "";
}

void TestArrowButton::dropDownKeyOpensTheMenuAtTheShownEntry()
{
    QFETCH(QString, caption);
    QFETCH(Qt::Key, letter);
    QFETCH(QString, highlighted);

    button_->setText(caption);
    // The key follows the caption's mnemonic: "&Run" gives Alt+Shift+R.
    QCOMPARE(button_->DropDownKey(),
             QKeySequence(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, letter)));
    QSignalSpy clicked(button_, &QAbstractButton::clicked);
    // As a keyboard of the language sends it, with its letter.
    QTest::sendKeyEvent(QTest::Click, edit_, letter, QString(QChar(char32_t(letter))),
                        Qt::AltModifier | Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu_);
    // The menu's top left corner meets the button's bottom left one, 33 pixels down.
    QCOMPARE(menu_->pos(), button_->mapToGlobal(QPoint(0, button_->height())));
    // Without an active entry there is no action to ask, so the empty string takes its place.
    QCOMPARE(menu_->activeAction() ? menu_->activeAction()->objectName() : QString(), highlighted);
    QCOMPARE(clicked.count(), 0);

    // The menu takes the keys now; Esc closes it and the keyboard is back in the edit.
    QTest::keyClick(menu_, Qt::Key_Escape);
    QTRY_VERIFY(!menu_->isVisible());
    QCOMPARE(QApplication::focusWidget(), edit_);
}

void TestArrowButton::reportsItsPopup_data()
{
    QTest::addColumn<bool>("withMenu");
    QTest::newRow("with a menu") << true;
    QTest::newRow("without one") << false;
}

void TestArrowButton::reportsItsPopup()
{
    QFETCH(bool, withMenu);

    if (!withMenu)
        button_->setMenu(nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button_);
    QVERIFY(accessible);
    QCOMPARE(bool(accessible->state().hasPopup), withMenu);
    // The menu is the button's only accessible child.
    QCOMPARE(accessible->childCount(), withMenu ? 1 : 0);
    // The show-menu action names the key that does the same.
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()),
             withMenu);
    // The caption is still "&Run" from init, hence the R.
    if (withMenu)
        QCOMPARE(
            actions->keyBindingsForAction(QAccessibleActionInterface::showMenuAction()),
            QStringList(
                QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_R).toString(QKeySequence::NativeText)));
}

PALVERN_REGISTER_TEST(TestArrowButton)

#include "tst_arrowbutton.moc"
