// The site label and the Help menu: the addresses they open, and the About box shown modally.

#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UrlCatcher.h"
#include "tests/ui/MainWindowFixture.h"

#include <QLabel>
#include <QtTest>

// Clicks the site label and picks the Help entries as a user would, then checks the addresses
// collected in UrlCatcher and the state of the About box. Each test builds its own Window, so
// nothing carries over between them. Whatever must happen inside a menu or modal box is handed to
// WhenUp first, and the key that opens the menu follows. Checks that depend on a menu pick use the
// QTRY macros, which keep the event loop turning until the result arrives.
class TestHelpMenu : public QObject
{
    Q_OBJECT

private slots:
    void siteLabelAndOnlineManual();
    void siteLabelOpensOnlyOnAClick_data();
    void siteLabelOpensOnlyOnAClick();
    void helpAboutShowsTheBoxModally();
};

void TestHelpMenu::siteLabelAndOnlineManual()
{
    UrlCatcher catcher;
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    const QString site = "http://" PALVERN_TEST_SITE "?ver=" PALVERN_TEST_VERSION "&p=Palvern";
    const QString manual = "http://" PALVERN_TEST_MANUAL "?ver=" PALVERN_TEST_VERSION;
    auto *url = w.window.findChild<QLabel *>("lbUrl");
    QCOMPARE(url->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(url, Qt::LeftButton, {}, QPoint(2, url->height() / 2));
    // The whole list is compared, so a click that opened the address twice would fail here too.
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(site)});

    // Help, Online Manual from the keyboard: Alt+H opens the menu, O picks the entry.
    WhenUp([] { return QApplication::activePopupWidget(); },
           [](QWidget *menu) { QTest::keyClick(menu, Qt::Key_O); });
    QTest::keyClick(w.source(), Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened[1], QUrl(manual));
    // The text is compared as well as the QUrl, so the address must also read back exactly as
    // written.
    QCOMPARE(catcher.opened[1].toString(), manual);

    // Every click asks again and opens again.
    QTest::mouseClick(url, Qt::LeftButton, {}, QPoint(2, url->height() / 2));
    QCOMPARE(catcher.opened.size(), 3);
    QCOMPARE(catcher.opened[2], QUrl(site));
}

void TestHelpMenu::siteLabelOpensOnlyOnAClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    // Counted in label sizes, not pixels: (1, 0) on a label 80 wide moves the release from x = 2
    // to x = 82, past the last column at 79.
    QTest::addColumn<QPoint>("releaseBeside");
    QTest::addColumn<bool>("opens");

    QTest::newRow("pressed and released on it") << Qt::LeftButton << QPoint(0, 0) << true;
    QTest::newRow("released to its right") << Qt::LeftButton << QPoint(1, 0) << false;
    QTest::newRow("released below it") << Qt::LeftButton << QPoint(0, 1) << false;
    QTest::newRow("released above it") << Qt::LeftButton << QPoint(0, -1) << false;
    QTest::newRow("right button") << Qt::RightButton << QPoint(0, 0) << false;
}

void TestHelpMenu::siteLabelOpensOnlyOnAClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseBeside);
    QFETCH(bool, opens);

    UrlCatcher catcher;
    Window w;
    w.Show();
    auto *url = w.window.findChild<QLabel *>("lbUrl");
    const QPoint press(2, url->height() / 2);
    // Beside the label by its own size, so the release lands just outside it.
    const QPoint release =
        press + QPoint(releaseBeside.x() * url->width(), releaseBeside.y() * url->height());
    QTest::mousePress(url, button, {}, press);
    QTest::mouseMove(url, release);
    QTest::mouseRelease(url, button, {}, release);
    QCOMPARE(catcher.opened.size(), opens ? 1 : 0);
}

void TestHelpMenu::helpAboutShowsTheBoxModally()
{
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    QWidget *modal = nullptr;
    bool windowBlocked = false;
    bool closedByEnter = false;
    // Registered before the menu's reaction, because pressing A there can bring the box up before
    // control returns here.
    WhenUp([] { return QApplication::activeModalWidget(); },
           [&](QWidget *dialog) {
               modal = dialog;
               windowBlocked = QApplication::activeModalWidget() != &w.window;
               // If the widget is not a dialog, closedByEnter stays false and the check below
               // fails instead of using a null pointer.
               if (auto *box = qobject_cast<QDialog *>(dialog))
                   closedByEnter = KeyClosesDialog(box, Qt::Key_Return);
           });
    WhenUp([] { return QApplication::activePopupWidget(); },
           [](QWidget *menu) { QTest::keyClick(menu, Qt::Key_A); });
    QTest::keyClick(w.source(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(modal);
    // Compares pointers: the box shown must be the fixture's own aboutBox, not another instance.
    QCOMPARE(modal, &w.aboutBox);
    QVERIFY(windowBlocked);
    QVERIFY(closedByEnter);
    QVERIFY(!w.aboutBox.isVisible());
}

PALVERN_REGISTER_TEST(TestHelpMenu)

#include "tst_helpmenu.moc"
