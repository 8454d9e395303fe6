// The window used from the keyboard alone: a whole session of typing, converting, copying,
// pasting and leaving without the mouse, the main menu's mnemonics, the drop-downs opened by
// their key, the panes' context menus, and the menu bar, which never keeps the keyboard.

#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UrlCatcher.h"
#include "tests/ui/MainWindowFixture.h"

#include <QFrame>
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

// Presses a key as a user does: through the window system, to the open menu or to the window
// with the focus, which hands it on as it would a real key (the Menu key becomes a context
// menu request there).
void Press(const QKeySequence &key)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target && QApplication::focusWidget())
        target = QApplication::focusWidget()->window();
    QVERIFY(target && target->windowHandle());
    const QKeyCombination combination = key[0];
    QTest::keyClick(target->windowHandle(), combination.key(), combination.keyboardModifiers());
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
    void aboutBoxLinksByTab_data();
    void aboutBoxLinksByTab();
    void dropDownKeyPicksAnEntry_data();
    void dropDownKeyPicksAnEntry();
    void contextMenuKeys_data();
    void contextMenuKeys();
    void menuBarKeepsItsOwnKeys_data();
    void menuBarKeepsItsOwnKeys();
    void menuBarGivesTheKeyboardBack_data();
    void menuBarGivesTheKeyboardBack();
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

void TestKeyboard::aboutBoxLinksByTab_data()
{
    QTest::addColumn<int>("tabs");        // Tab presses after the box comes up on OK
    QTest::addColumn<Qt::Key>("key");     // then pressed
    QTest::addColumn<QString>("focused"); // the widget Tab reached
    QTest::addColumn<QString>("opened");  // the address the key opened, or none

    const QString site = "http://" PALVERN_TEST_SITE "?ver=" PALVERN_TEST_VERSION "&p=Palvern";
    const QString mail = "mailto:" PALVERN_TEST_SUPPORT_MAIL
                         "?subject=My Question (product=" PALVERN_TEST_PRODUCT_NAME
                         ",version=" PALVERN_TEST_VERSION ")";
    QTest::newRow("Tab, Enter: the site") << 1 << Qt::Key_Return << "lbUrl" << site;
    QTest::newRow("Tab, Space: the site") << 1 << Qt::Key_Space << "lbUrl" << site;
    QTest::newRow("Tab Tab, Enter: the mail") << 2 << Qt::Key_Return << "lbEmail" << mail;
    QTest::newRow("Tab Tab Tab, Enter: OK again") << 3 << Qt::Key_Return << "OKButton"
                                                  << "";
}

void TestKeyboard::aboutBoxLinksByTab()
{
    QFETCH(int, tabs);
    QFETCH(Qt::Key, key);
    QFETCH(QString, focused);
    QFETCH(QString, opened);

    // The box comes up on OK; Tab reaches its two links in its first panel, then OK again. Enter
    // or Space follows a link and leaves the box open; Enter on OK closes it.
    Window w;
    w.Show();
    UrlCatcher catcher;
    bool okFirst = false;
    QString reached;
    bool inPanel = false;
    bool openAfter = false;
    WhenUp([] { return QApplication::activeModalWidget(); },
           [&](QWidget *box) {
               auto *ok = box->findChild<QPushButton *>("OKButton");
               okFirst = QApplication::focusWidget() == ok;
               for (int i = 0; i < tabs; ++i)
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
               reached = QApplication::focusWidget()->objectName();
               inPanel =
                   box->findChild<QFrame *>("Panel1")->isAncestorOf(QApplication::focusWidget());
               QTest::keyClick(QApplication::focusWidget(), key);
               openAfter = box->isVisible();
               if (openAfter)
                   ok->click();
           });
    QCOMPARE(w.aboutBox.exec(), int(QDialog::Accepted));
    QVERIFY(okFirst);
    QCOMPARE(reached, focused);
    QCOMPARE(inPanel, !opened.isEmpty());
    QCOMPARE(openAfter, !opened.isEmpty());
    QCOMPARE(catcher.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(opened)}));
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
    // Its first entry is highlighted, as after Alt with the menu's letter.
    QCOMPARE(bar->actions().first()->menu()->activeAction(), w.action("Exit2"));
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

void TestKeyboard::dropDownKeyPicksAnEntry_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("downs"); // Down presses in the drop-down before Enter
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("copies");
    QTest::addColumn<QString>("caption"); // the button's afterwards

    QTest::newRow("Escape & Copy")
        << "btnEscape" << QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_E) << 1 << "<b>"
        << "&lt;b&gt;" << true << "&Escape && Copy";
    QTest::newRow("Escape, the entry shown")
        << "btnEscape" << QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_E) << 0 << "<b>"
        << "&lt;b&gt;" << false << "&Escape";
    QTest::newRow("Unescape & Copy")
        << "btnUnescape" << QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_U) << 1 << "&lt;b&gt;"
        << "<b>" << true << "&Unescape && Copy";
}

void TestKeyboard::dropDownKeyPicksAnEntry()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, key);
    QFETCH(int, downs);
    QFETCH(QString, source);
    QFETCH(QString, output);
    QFETCH(bool, copies);
    QFETCH(QString, caption);

    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.clipboard->SetText("untouched");
    QTest::keyClicks(w.source(), source);

    // The key opens the drop-down under its button, at the entry the button shows, and runs
    // nothing yet.
    Press(key);
    QTRY_COMPARE(QApplication::activePopupWidget(), w.button(button)->menu());
    QVERIFY(w.output()->Text().isEmpty());
    for (int i = 0; i < downs; ++i)
        Press(Qt::Key_Down);
    Press(Qt::Key_Return);

    QTRY_COMPARE(w.output()->Text(), output);
    QCOMPARE(ClipboardText(), copies ? output : "untouched");
    QCOMPARE(w.button(button)->text(), caption);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), w.source());
    // The button's tooltip and description name the key.
    const QString name = key.toString(QKeySequence::NativeText);
    QVERIFY2(w.button(button)->toolTip().contains(name), qPrintable(w.button(button)->toolTip()));
    QVERIFY(
        w.button(button)->accessibleDescription().endsWith(name + " opens the drop-down menu."));
}

void TestKeyboard::contextMenuKeys_data()
{
    QTest::addColumn<bool>("fromOutput");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Shift+F10 in the source pane") << false << QKeySequence(Qt::SHIFT | Qt::Key_F10);
    QTest::newRow("Shift+F10 in the output pane") << true << QKeySequence(Qt::SHIFT | Qt::Key_F10);
}

void TestKeyboard::contextMenuKeys()
{
    QFETCH(bool, fromOutput);
    QFETCH(QKeySequence, key);

    // The key opens the pane's own context menu at the text cursor, where the Menu key opens it
    // (the X11 platform makes that request; tests/atspi presses the Menu key there); Esc closes
    // it and the pane keeps the keyboard.
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    PaneEdit *pane = fromOutput ? w.output() : w.source();
    pane->setFocus();
    QTest::keyClicks(pane, "ab");
    QStringList entries;
    QPoint at;
    WhenUp([] { return QApplication::activePopupWidget(); },
           [&](QWidget *menu) {
               for (QAction *entry : menu->actions())
                   entries << entry->objectName();
               at = menu->pos();
               QTest::keyClick(menu, Qt::Key_Escape);
           });
    Press(key);
    QTRY_VERIFY(!entries.isEmpty());
    QVERIFY2(entries.contains("edit-copy") && entries.contains("select-all"),
             qPrintable(entries.join(',')));
    const QRect cursor = pane->cursorRect();
    QCOMPARE(at, pane->viewport()->mapToGlobal(cursor.center()));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The pane keeps the window's focus. (Whether the window is active again at once is the
    // platform's: the offscreen one, slow under emulation, may leave it inactive a while.)
    QTRY_COMPARE(w.window.focusWidget(), pane);
    QCOMPARE(pane->toPlainText(), "ab");
}

void TestKeyboard::menuBarKeepsItsOwnKeys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Down") << Qt::Key_Down;
    QTest::newRow("the Help menu's letter") << Qt::Key_H;
}

void TestKeyboard::menuBarKeepsItsOwnKeys()
{
    QFETCH(Qt::Key, key);

    // With a title highlighted after Esc, the keys that open a menu still open one.
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.source()->setFocus();
    Press(Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    Press(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(w.window.menuBar()->activeAction());
    Press(key);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(w.source()->toPlainText(), QString());
    Press(Qt::Key_Escape);
    Press(Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), w.source());
}

void TestKeyboard::menuBarGivesTheKeyboardBack_data()
{
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<bool>("fromOutput");

    const QKeySequence f10(Qt::Key_F10);
    const QKeySequence esc(Qt::Key_Escape);
    const QKeySequence altF(Qt::ALT | Qt::Key_F);
    const QKeySequence altH(Qt::ALT | Qt::Key_H);
    QTest::newRow("F10 Esc") << QList{f10, esc} << false;
    QTest::newRow("F10 Esc Esc") << QList{f10, esc, esc} << false;
    QTest::newRow("F10 Right Esc, from the output pane")
        << QList{f10, QKeySequence(Qt::Key_Right), esc} << true;
    QTest::newRow("Alt+F Esc") << QList{altF, esc} << false;
    QTest::newRow("Alt+F Esc Esc") << QList{altF, esc, esc} << false;
    QTest::newRow("Alt+F Esc Alt+H Esc Esc") << QList{altF, esc, altH, esc, esc} << false;
    QTest::newRow("Alt+F Esc Alt+H Esc Esc Esc") << QList{altF, esc, altH, esc, esc, esc} << true;
}

void TestKeyboard::menuBarGivesTheKeyboardBack()
{
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(bool, fromOutput);

    // Whatever was opened and closed, the next letter typed lands in the pane the keyboard came
    // from, and nothing of the menu bar stays open or highlighted.
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    PaneEdit *pane = fromOutput ? w.output() : w.source();
    pane->setFocus();
    for (const QKeySequence &key : keys) {
        Press(key);
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    Press(Qt::Key_Q);
    QTRY_COMPARE(pane->toPlainText(), "q");
    QCOMPARE(QApplication::focusWidget(), pane);
    QTRY_VERIFY(!w.window.menuBar()->activeAction());
}

PALVERN_REGISTER_TEST(TestKeyboard)

#include "tst_keyboard.moc"
