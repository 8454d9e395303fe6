// The windows as assistive technology sees them through Qt's accessibility interface: every
// element named (hidden ones too) in the order it stands on the screen, the panes after their
// captions, the action buttons after their current caption and described, with a press action
// that runs them and a show-menu action that returns with the drop-down open, the links as
// links that their press action follows, the About box's captions related to their texts.
// tests/atspi drives the same across the real accessibility bus.

#include "platform/widgets/LinkLabel.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UrlCatcher.h"
#include "tests/ui/MainWindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QUrl>

#include <optional>
#include <QtTest>

namespace {

// The widget at a path of object names below the window ("frameSource/memEdit").
QWidget *Find(QWidget *window, const QString &path)
{
    // Each name is looked up at any depth below the widget found for the name before it, so
    // "frameSource/memEdit" and "frameDest/memEdit" lead to different panes though both end in
    // memEdit. Once a name is not found, the result stays null through the rest of the path.
    QWidget *widget = window;
    for (const QString &name : path.split(QLatin1Char('/')))
        widget = widget ? widget->findChild<QWidget *>(name) : nullptr;
    return widget;
}

// Takes what Find returns, null included: Qt answers a null object with a null interface, so a
// wrong path ends at the caller's QVERIFY. Qt keeps the interface and ties it to the widget's
// life; callers neither delete it nor hold it beyond the window.
QAccessibleInterface *Accessible(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible && accessible->isValid() ? accessible : nullptr;
}

// Everything below an accessible object, shown or hidden, in the order assistive technology
// walks the tree.
void CollectNodes(QAccessibleInterface *node, QList<QAccessibleInterface *> &nodes)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child)
            continue;
        // An element goes into the list before its own children and after its earlier siblings, so
        // the list can be compared with the order on the screen.
        nodes << child;
        CollectNodes(child, nodes);
    }
}

// The root itself is not in the list, so a test that cares about it checks it apart. The root must
// not be null: the walk asks it for its children at once.
QList<QAccessibleInterface *> Nodes(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> nodes;
    CollectNodes(root, nodes);
    return nodes;
}

} // namespace

// Qt Test runs the slots in the order declared, and a slot with a _data partner once for each row
// of it. init and cleanup go around each row, so every row gets its own main window and About box,
// both showing.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesRolesAndDescriptions_data();
    void namesRolesAndDescriptions();
    void everythingIsNamed_data();
    void everythingIsNamed();
    void sourceComesBeforeOutput();
    void onlyTheFocusedPaneReportsTheFocus_data();
    void onlyTheFocusedPaneReportsTheFocus();
    void buttonIsNamedAfterItsMode_data();
    void buttonIsNamedAfterItsMode();
    void buttonPressRunsCurrentAction();
    void buttonMenuOpensWithoutWaiting();
    void aboutCaptionsLabelTheirTexts();
    void linksFollowTheirPressAction_data();
    void linksFollowTheirPressAction();
    void linksOfferTheirAddress_data();
    void linksOfferTheirAddress();
    void aboutBoxIsModalWhileItBlocks();

private:
    // Turns the "window" column of the data tables into a widget; a name other than "about" means
    // the main window. The casts give both branches the common type that the conditional operator
    // needs.
    QWidget *WindowNamed(const QString &name) const
    {
        return name == QLatin1String("about") ? static_cast<QWidget *>(&w_->aboutBox)
                                              : static_cast<QWidget *>(&w_->window);
    }

    // Set only between init and cleanup.
    std::unique_ptr<Window> w_;
};

void TestAccessibility::init()
{
    w_ = std::make_unique<Window>();
    w_->Show();
    // show() returns at once where exec() would block, so both windows stand open while a test
    // walks them.
    w_->aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w_->aboutBox));
}

void TestAccessibility::cleanup()
{
    // The members of Window go in reverse order: the About box before the main window whose
    // address it was made with.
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
    // The rows see the buttons as they start, each in its plain mode; buttonIsNamedAfterItsMode
    // covers the names after a pick.
    QTest::newRow("escape button")
        << "main"
        << "btnEscape"
        << "Escape" << QAccessible::ButtonMenu << "offers Escape, and Escape & Copy";
    QTest::newRow("unescape button")
        << "main"
        << "btnUnescape"
        << "Unescape" << QAccessible::ButtonMenu << "offers Unescape, and Unescape & Copy";
    // Both windows have a widget called lbUrl, so the window column is what tells the two links
    // apart. Their texts differ as well: the main window's link is compared with the host macro,
    // the About box's with the site macro.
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
    // An empty "described" skips the check, so such a row says nothing about the description. The
    // others look for a part of it, which leaves the rest of the wording free.
    if (!described.isEmpty())
        QVERIFY2(accessible->text(QAccessible::Description).contains(described),
                 qPrintable(accessible->text(QAccessible::Description)));
}

void TestAccessibility::everythingIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("About box") << "about";
}

void TestAccessibility::everythingIsNamed()
{
    QFETCH(QString, window);

    QAccessibleInterface *root = Accessible(WindowNamed(window));
    QVERIFY(root);
    // The root is checked here because Nodes lists only what lies below it.
    QVERIFY(!root->text(QAccessible::Name).isEmpty());
    const QList<QAccessibleInterface *> nodes = Nodes(root);
    // The walk reaches the window's controls at all: both panes and buttons, or the links.
    QVERIFY(nodes.size() >= 8);
    // Plain containers (clients) only lay out their children; everything else has a role and
    // a name, the helpers that show only while a pane fills included.
    for (QAccessibleInterface *node : nodes) {
        // Some accessible elements have no QObject behind them, so the text for a failure message
        // has to do without a class and an object name for those.
        const QString what = node->object() ? node->object()->metaObject()->className() +
                                                  QStringLiteral(" ") + node->object()->objectName()
                                            : QStringLiteral("an element");
        QVERIFY2(node->role() != QAccessible::NoRole, qPrintable(what + " has no role"));
        if (node->role() != QAccessible::Client)
            QVERIFY2(!node->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(what + " has no accessible name"));
    }
}

void TestAccessibility::sourceComesBeforeOutput()
{
    // The panes in the order they stand, with the splitter's handle between them as a
    // separator.
    QStringList panes;
    // Gathers the roles of a splitter's children in order: for the window's splitter that is pane,
    // handle, pane.
    QList<QAccessible::Role> splitterParts;
    for (QAccessibleInterface *node : Nodes(Accessible(&w_->window))) {
        if (node->role() == QAccessible::EditableText)
            panes << node->text(QAccessible::Name);
        if (node->role() == QAccessible::Splitter)
            for (int i = 0; i < node->childCount(); ++i) {
                splitterParts << node->child(i)->role();
                // Walking down and walking up must agree: the child at i has the index i, and its
                // parent is the splitter again.
                QCOMPARE(node->indexOfChild(node->child(i)), i);
                QCOMPARE(node->child(i)->parent()->object(), node->object());
            }
    }
    QCOMPARE(panes, QStringList({"Source text", "Output text"}));
    // The size comes first because a failed QCOMPARE leaves the function, so the index 1 below is
    // always in range.
    QCOMPARE(splitterParts.size(), 3);
    QCOMPARE(splitterParts[1], QAccessible::Separator);
}

void TestAccessibility::onlyTheFocusedPaneReportsTheFocus_data()
{
    QTest::addColumn<bool>("output");
    QTest::newRow("source pane") << false;
    QTest::newRow("output pane") << true;
}

void TestAccessibility::onlyTheFocusedPaneReportsTheFocus()
{
    QFETCH(bool, output);

    // The area a pane draws in passes the focus on to the pane; it does not report it as its own.
    w_->window.activateWindow();
    // A widget has the focus only in the active window, and init showed the About box last, which
    // may have taken the activation.
    QVERIFY(QTest::qWaitForWindowActive(&w_->window));
    PaneEdit *pane = output ? w_->output() : w_->source();
    pane->setFocus();
    QTRY_VERIFY(pane->hasFocus());
    // A list, not a flag: no element with the focus, a second one, or the wrong one each make the
    // comparison below fail.
    QList<QObject *> focused;
    for (QAccessibleInterface *node : Nodes(Accessible(&w_->window)))
        if (node->state().focused)
            focused << node->object();
    QCOMPARE(focused, QList<QObject *>({pane}));
}

void TestAccessibility::buttonIsNamedAfterItsMode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("picked"); // drop-down entries, in the order picked
    QTest::addColumn<QString>("name");

    QTest::newRow("Escape & Copy") << "btnEscape" << QStringList{"EscapeCopy1"} << "Escape & Copy";
    // Two picks in a row: the first makes the name "Escape & Copy", the second brings "Escape"
    // back.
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

    // Triggering the action stands for picking the entry, without opening the drop-down.
    for (const QString &entry : picked)
        w_->action(entry)->trigger();
    QAccessibleInterface *accessible = Accessible(w_->button(button));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void TestAccessibility::buttonPressRunsCurrentAction()
{
    // A screen reader presses the button; it runs the current action, as a click does, and the
    // focus stays where it was.
    w_->source()->SetText("<a>");
    w_->source()->setFocus();
    // Makes sure of the starting point, or the same comparison at the end would not show that the
    // press left the focus alone.
    QCOMPARE(w_->window.focusWidget(), w_->source());
    QAccessibleInterface *accessible = Accessible(w_->button("btnUnescape"));
    QVERIFY(accessible && accessible->actionInterface());
    // The whole list is compared, so the order counts too: press first, as the action a client
    // takes by default, then show-menu.
    QCOMPARE(accessible->actionInterface()->actionNames(),
             QStringList({QAccessibleActionInterface::pressAction(),
                          QAccessibleActionInterface::showMenuAction()}));
    QVERIFY(!accessible->state().focusable);

    w_->action("EscapeCopy1")->trigger();
    // Overwrites whatever the pick above left in the output, so the escaped text awaited below can
    // come only from the press.
    w_->output()->SetText("typed");
    accessible = Accessible(w_->button("btnEscape"));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits, as the press may do its work only after doAction has returned.
    QTRY_COMPARE(w_->output()->Text(), "&lt;a&gt;");
    QCOMPARE(ClipboardText(), "&lt;a&gt;");
    QCOMPARE(w_->window.focusWidget(), w_->source());
}

void TestAccessibility::buttonMenuOpensWithoutWaiting()
{
    // The show-menu action comes back with the drop-down open and nothing run; the drop-down is
    // the button's child, and the entry picked there switches the mode, runs it and closes it.
    w_->source()->SetText("&lt;a&gt;");
    ArrowButton *button = w_->button("btnUnescape");
    QAccessibleInterface *accessible = Accessible(button);
    QVERIFY(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // Lets events run until the drop-down is the active popup; nothing here closes it, so a
    // blocking show-menu action would never get this far.
    QTRY_COMPARE(QApplication::activePopupWidget(), button->menu());
    // The drop-down hangs from the button's lower left corner: for a button 25 pixels high that is
    // its own point (0, 25), in screen coordinates.
    QCOMPARE(button->menu()->pos(), button->mapToGlobal(QPoint(0, button->height())));
    QVERIFY(w_->output()->Text().isEmpty());
    QCOMPARE(accessible->childCount(), 1);
    QAccessibleInterface *menu = accessible->child(0);
    QCOMPARE(menu->object(), button->menu());
    QCOMPARE(menu->role(), QAccessible::PopupMenu);

    // Stays null when no entry has the wanted name, which the QVERIFY after the loop catches.
    QAccessibleInterface *entry = nullptr;
    for (int i = 0; i < menu->childCount(); ++i)
        if (menu->child(i)->text(QAccessible::Name) == QLatin1String("Unescape & Copy"))
            entry = menu->child(i);
    QVERIFY(entry && entry->actionInterface());
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w_->output()->Text(), "<a>");
    QCOMPARE(ClipboardText(), "<a>");
    // The interface was fetched before the mode changed, yet it must give the new name: the name
    // is read from the button at each call.
    QCOMPARE(accessible->text(QAccessible::Name), "Unescape & Copy");
    QTRY_VERIFY(!button->menu()->isVisible());
}

void TestAccessibility::aboutCaptionsLabelTheirTexts()
{
    // The first element names std::pair so that the list's type can be deduced; the others follow
    // it.
    for (auto [caption, text] :
         {std::pair{"Label1", "lbVersion"}, {"Label2", "lbUrl"}, {"Label3", "lbEmail"}}) {
        QAccessibleInterface *label = Accessible(Find(&w_->aboutBox, caption));
        QAccessibleInterface *labelled = Accessible(Find(&w_->aboutBox, text));
        QVERIFY(label && labelled);
        // The relation is checked from both ends, caption to text and text to caption, since a
        // client may start at either. Each size is compared before first() is called, which must
        // not be used on an empty list.
        const auto labels = label->relations(QAccessible::Labelled);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), labelled->object());
        const auto labelledBy = labelled->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.first().first->object(), label->object());
    }
}

void TestAccessibility::linksFollowTheirPressAction_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");

    // The site links open an address with the version and product added as a query, while
    // linksOfferTheirAddress expects the address without it. The macros must be string literals,
    // as they are joined to their neighbours by the compiler.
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

    // Has to be in place before the press, or the desktop would open the address for real; its
    // destructor gives the schemes back when the row ends.
    UrlCatcher catcher;
    QAccessibleInterface *accessible = Accessible(Find(WindowNamed(window), link));
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->state().linked);
    // value(0) gives an empty string for an empty list, so a link without actions fails the
    // comparison instead of reading past the end.
    QCOMPARE(accessible->actionInterface()->actionNames().value(0),
             QAccessibleActionInterface::pressAction());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // One address exactly, so a press that opens the link twice fails. Both sides are QUrl, which
    // puts the spaces in the mail's subject into the same form.
    QCOMPARE(catcher.opened, QList<QUrl>({QUrl(opened)}));
}

void TestAccessibility::linksOfferTheirAddress_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");

    QTest::newRow("window's site link") << "main"
                                        << "lbUrl"
                                        << "http://" PALVERN_TEST_SITE_HOST;
    QTest::newRow("About's site link") << "about"
                                       << "lbUrl"
                                       << "http://" PALVERN_TEST_SITE;
    QTest::newRow("About's mail link") << "about"
                                       << "lbEmail"
                                       << "mailto:" PALVERN_TEST_SUPPORT_MAIL;
}

void TestAccessibility::linksOfferTheirAddress()
{
    QFETCH(QString, window);
    QFETCH(QString, link);
    QFETCH(QString, address);

    // A link is a hyperlink: its whole text is the anchor, its address the target.
    auto *label = qobject_cast<LinkLabel *>(Find(WindowNamed(window), link));
    QVERIFY(label);
    QAccessibleInterface *accessible = Accessible(label);
    QVERIFY(accessible);
    QAccessibleHyperlinkInterface *hyperlink = accessible->hyperlinkInterface();
    QVERIFY(hyperlink);
    QVERIFY(hyperlink->isValid());
    QCOMPARE(QUrl(hyperlink->anchorTarget()), QUrl(address));
    QCOMPARE(hyperlink->anchor(), label->text());
    QCOMPARE(hyperlink->startIndex(), 0);
    // The end index is one past the last character: 0 and 3 for a text of three. The cast is there
    // because QCOMPARE wants the same type on both sides.
    QCOMPARE(hyperlink->endIndex(), int(label->text().size()));
    // Only the About box's links take the focus, by Tab.
    QCOMPARE(bool(accessible->state().focusable), window == QLatin1String("about"));
}

void TestAccessibility::aboutBoxIsModalWhileItBlocks()
{
    w_->aboutBox.hide();
    // Stays empty if the callback never runs, which the comparison below tells apart from a box
    // that was up but not modal.
    std::optional<bool> modalWhileUp;
    // Set up before exec(), which does not return until the box is closed; the accept() in the
    // callback is what closes it.
    WhenUp([] { return QApplication::activeModalWidget(); },
           [&](QWidget *box) {
               modalWhileUp = bool(Accessible(box)->state().modal);
               static_cast<QDialog *>(box)->accept();
           });
    w_->aboutBox.exec();
    QCOMPARE(modalWhileUp, std::optional<bool>(true));
    QCOMPARE(Accessible(&w_->aboutBox)->role(), QAccessible::Dialog);
}

// The test object is made only when main runs the registered classes, by which time the
// Application that its widgets need exists.
PALVERN_REGISTER_TEST(TestAccessibility)

#include "tst_accessibility.moc"
