// The windows as assistive technology sees them through Qt's accessibility interface: every
// control named, the panes after their captions, the action buttons after their current
// caption and described, the links as links that their press action follows.

#include "platform/LinkLabel.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/UrlCatcher.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/UiTests.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QtTest>

namespace {

// The widget at a path of object names below the window ("frameSource/memEdit").
QWidget *Find(QWidget *window, const QString &path)
{
    QWidget *widget = window;
    for (const QString &name : path.split(QLatin1Char('/')))
        widget = widget ? widget->findChild<QWidget *>(name) : nullptr;
    return widget;
}

QAccessibleInterface *Accessible(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible && accessible->isValid() ? accessible : nullptr;
}

// Every control below an accessible object, as assistive technology walks the tree.
void CollectControls(QAccessibleInterface *node, QList<QAccessibleInterface *> &controls)
{
    static const QList<QAccessible::Role> controlRoles = {
        QAccessible::PushButton,   QAccessible::ButtonMenu, QAccessible::ButtonDropDown,
        QAccessible::EditableText, QAccessible::Link,       QAccessible::CheckBox,
        QAccessible::MenuItem,     QAccessible::Graphic};
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        if (controlRoles.contains(child->role()))
            controls << child;
        CollectControls(child, controls);
    }
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesRolesAndDescriptions_data();
    void namesRolesAndDescriptions();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void buttonIsNamedAfterItsMode_data();
    void buttonIsNamedAfterItsMode();
    void buttonMenuOpensFromItsAction();
    void linksFollowTheirPressAction_data();
    void linksFollowTheirPressAction();

private:
    QWidget *WindowNamed(const QString &name) const
    {
        return name == QLatin1String("about") ? static_cast<QWidget *>(&w_->aboutBox)
                                              : static_cast<QWidget *>(&w_->window);
    }

    std::unique_ptr<Window> w_;
};

void TestAccessibility::init()
{
    w_ = std::make_unique<Window>();
    w_->Show();
    w_->aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w_->aboutBox));
}

void TestAccessibility::cleanup()
{
    w_.reset();
}

void TestAccessibility::namesRolesAndDescriptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("described"); // a part of the description, or none wanted

    QTest::newRow("source pane") << "main"
                                 << "frameSource/memEdit"
                                 << "Source text" << QAccessible::EditableText << "";
    QTest::newRow("output pane") << "main"
                                 << "frameDest/memEdit"
                                 << "Output text" << QAccessible::EditableText << "";
    QTest::newRow("escape button")
        << "main"
        << "btnEscape"
        << "Escape" << QAccessible::ButtonMenu << "offers Escape, and Escape & Copy";
    QTest::newRow("unescape button")
        << "main"
        << "btnUnescape"
        << "Unescape" << QAccessible::ButtonMenu << "offers Unescape, and Unescape & Copy";
    QTest::newRow("window's site link")
        << "main"
        << "lbUrl" << PALVERN_TEST_SITE_HOST << QAccessible::Link << "Opens the official site";
    QTest::newRow("About's site link")
        << "about"
        << "lbUrl" << PALVERN_TEST_SITE << QAccessible::Link << "Opens the official site";
    QTest::newRow("About's mail link")
        << "about"
        << "lbEmail" << PALVERN_TEST_SUPPORT_MAIL << QAccessible::Link << "Starts a mail message";
    QTest::newRow("About's icon") << "about"
                                  << "ProgramIcon"
                                  << "Program icon" << QAccessible::Graphic << "";
    QTest::newRow("About's OK") << "about"
                                << "OKButton"
                                << "OK" << QAccessible::PushButton << "";
}

void TestAccessibility::namesRolesAndDescriptions()
{
    QFETCH(QString, window);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, described);

    QAccessibleInterface *accessible = Accessible(Find(WindowNamed(window), path));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->role(), role);
    if (!described.isEmpty())
        QVERIFY2(accessible->text(QAccessible::Description).contains(described),
                 qPrintable(accessible->text(QAccessible::Description)));
}

void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("About box") << "about";
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, window);

    QAccessibleInterface *root = Accessible(WindowNamed(window));
    QVERIFY(root);
    QVERIFY(!root->text(QAccessible::Name).isEmpty());
    QList<QAccessibleInterface *> controls;
    CollectControls(root, controls);
    // The walk reaches the window's controls at all: both panes and buttons, or the links.
    QVERIFY(controls.size() >= 4);
    for (QAccessibleInterface *control : controls)
        QVERIFY2(!control->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(control->object()->objectName() + " has no accessible name"));
}

void TestAccessibility::buttonIsNamedAfterItsMode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("picked"); // drop-down entries, in the order picked
    QTest::addColumn<QString>("name");

    QTest::newRow("Escape & Copy") << "btnEscape" << QStringList{"EscapeCopy1"} << "Escape & Copy";
    QTest::newRow("back to Escape")
        << "btnEscape" << QStringList{"EscapeCopy1", "Escape1"} << "Escape";
    QTest::newRow("Unescape & Copy")
        << "btnUnescape" << QStringList{"UnescapeCopy1"} << "Unescape & Copy";
}

void TestAccessibility::buttonIsNamedAfterItsMode()
{
    QFETCH(QString, button);
    QFETCH(QStringList, picked);
    QFETCH(QString, name);

    for (const QString &entry : picked)
        w_->action(entry)->trigger();
    QAccessibleInterface *accessible = Accessible(w_->button(button));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void TestAccessibility::buttonMenuOpensFromItsAction()
{
    // A screen reader opens the drop-down through the button's own action; the entry it picks
    // there switches the mode and runs it, as a click would.
    w_->source()->SetText("<a>");
    QAccessibleInterface *accessible = Accessible(w_->button("btnEscape"));
    QVERIFY(accessible && accessible->actionInterface());
    const QString showMenu = QAccessibleActionInterface::showMenuAction();
    QVERIFY(accessible->actionInterface()->actionNames().contains(showMenu));

    ClickNextMenuEntry("EscapeCopy1");
    accessible->actionInterface()->doAction(showMenu);
    QTRY_COMPARE(w_->output()->Text(), "&lt;a&gt;");
    QCOMPARE(ClipboardText(), "&lt;a&gt;");
    QCOMPARE(accessible->text(QAccessible::Name), "Escape & Copy");
}

void TestAccessibility::linksFollowTheirPressAction_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");

    QTest::newRow("window's site link")
        << "main"
        << "lbUrl"
        << "http://" PALVERN_TEST_SITE "?ver=" PALVERN_TEST_VERSION "&p=Palvern";
    QTest::newRow("About's site link")
        << "about"
        << "lbUrl"
        << "http://" PALVERN_TEST_SITE "?ver=" PALVERN_TEST_VERSION "&p=Palvern";
    QTest::newRow("About's mail link") << "about"
                                       << "lbEmail"
                                       << "mailto:" PALVERN_TEST_SUPPORT_MAIL
                                          "?subject=My Question (product=" PALVERN_TEST_PRODUCT_NAME
                                          ",version=" PALVERN_TEST_VERSION ")";
}

void TestAccessibility::linksFollowTheirPressAction()
{
    QFETCH(QString, window);
    QFETCH(QString, link);
    QFETCH(QString, opened);

    UrlCatcher catcher;
    QAccessibleInterface *accessible = Accessible(Find(WindowNamed(window), link));
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->state().linked);
    QCOMPARE(accessible->actionInterface()->actionNames().value(0),
             QAccessibleActionInterface::pressAction());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(catcher.opened, QList<QUrl>({QUrl(opened)}));
}

int RunAccessibilityTests(int argc, char **argv)
{
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
