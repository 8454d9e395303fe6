// The window used from the keyboard alone: a whole session of typing, converting, copying,
// pasting and leaving without the mouse, and the main menu's mnemonics.

#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/ui/MainWindowFixture.h"

#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {

// The letter that '&' marks in a caption ("&&" is a plain ampersand), in lower case.
QChar Mnemonic(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void wholeSessionFromTheKeyboard();
    void mainMenuMnemonicsAreDistinct();
    void f10OpensTheMenuBar_data();
    void f10OpensTheMenuBar();
    void aboutBoxKeepsTheFocusOnOk();
};

void TestKeyboard::wholeSessionFromTheKeyboard()
{
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(QApplication::focusWidget(), w.source());

    // Type, escape with Alt+E.
    QTest::keyClicks(QApplication::focusWidget(), "<a href=\"x\">");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(w.output()->Text(), "&lt;a href=&quot;x&quot;&gt;");

    // Tab to the output pane and copy all of it with the pane's own keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.output());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), "&lt;a href=&quot;x&quot;&gt;");

    // Back to the source pane, replace its text by the copied one, unescape with Alt+U.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w.source());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.source()->Text(), "&lt;a href=&quot;x&quot;&gt;");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
    QTRY_COMPARE(w.output()->Text(), "<a href=\"x\">");

    // Leave by File, Exit: Alt+F opens the menu, E picks the entry.
    WhenUp([] { return QApplication::activePopupWidget(); },
           [](QWidget *menu) { QTest::keyClick(menu, Qt::Key_E); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(!w.window.isVisible());
}

void TestKeyboard::mainMenuMnemonicsAreDistinct()
{
    // Every title and entry of the main menu has a letter of its own among its siblings.
    Window w;
    const auto *menuBar = w.window.findChild<QMenuBar *>("MainMenu1");
    QVERIFY(menuBar);
    QList<QList<QAction *>> levels = {menuBar->actions()};
    for (QAction *title : menuBar->actions())
        levels << title->menu()->actions();
    for (const QList<QAction *> &level : levels) {
        QList<QChar> taken;
        for (QAction *entry : level) {
            const QChar letter = Mnemonic(entry->text());
            QVERIFY2(!letter.isNull(), qPrintable(entry->text() + " has no mnemonic"));
            QVERIFY2(!taken.contains(letter), qPrintable(entry->text() + " repeats a mnemonic"));
            taken << letter;
        }
    }
}

void TestKeyboard::aboutBoxKeepsTheFocusOnOk()
{
    // In the About box only OK takes the focus, so Tab leaves it there and Enter presses it.
    Window w;
    w.Show();
    bool okFocused = false;
    bool okAfterTab = false;
    WhenUp([] { return QApplication::activeModalWidget(); },
           [&](QWidget *box) {
               auto *ok = box->findChild<QPushButton *>("OKButton");
               okFocused = QApplication::focusWidget() == ok;
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
               okAfterTab = QApplication::focusWidget() == ok;
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
           });
    QCOMPARE(w.aboutBox.exec(), int(QDialog::Accepted));
    QVERIFY(okFocused);
    QVERIFY(okAfterTab);
}

void TestKeyboard::f10OpensTheMenuBar_data()
{
    QTest::addColumn<bool>("fromOutput"); // F10 pressed in the output pane, not the source pane
    QTest::newRow("from the source pane") << false;
    QTest::newRow("from the output pane") << true;
}

void TestKeyboard::f10OpensTheMenuBar()
{
    QFETCH(bool, fromOutput);

    // F10 gives the keyboard to the menu bar with its first menu open; the arrow keys walk the
    // menus, Esc closes them and gives the keyboard back to the pane it came from.
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    PaneEdit *pane = fromOutput ? w.output() : w.source();
    pane->setFocus();
    QCOMPARE(QApplication::focusWidget(), pane);
    QMenuBar *bar = w.window.menuBar();

    QTest::keyClick(pane, Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(bar->activeAction(), bar->actions().first());
    QCOMPARE(QApplication::activePopupWidget(), bar->actions().first()->menu());
    QVERIFY(pane->toPlainText().isEmpty()); // the key typed nothing

    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QCOMPARE(bar->activeAction(), bar->actions().last());
    QTRY_COMPARE(QApplication::activePopupWidget(), bar->actions().last()->menu());

    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    if (QApplication::focusWidget() == bar) // a style that keeps the bar in keyboard mode
        QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), pane);
    QVERIFY(!bar->activeAction());

    // The pane takes typing again.
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QCOMPARE(pane->toPlainText(), "x");
}

PALVERN_REGISTER_TEST(TestKeyboard)

#include "tst_keyboard.moc"
