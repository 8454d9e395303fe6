// The link label alone: what counts as a click, and what assistive technology sees of it.

#include "platform/widgets/LinkLabel.h"
#include "tests/support/TestRegistry.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>
#include <QVBoxLayout>

// Sends mouse events to a link label with a plain label beside it in a shown window, then checks
// its looks and what Qt's accessibility interface reports for it. Each test and data row gets new
// widgets from init(). The mouse test and the accessibility test both count the same Clicked
// signal, so the two ways to activate the link are held to one result.
class TestLinkLabel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { window_.reset(); }

    void clicks_data();
    void clicks();
    void looksLikeALink();
    void accessibleAsLink_data();
    void accessibleAsLink();

private:
    // Owns both labels, which are its children; link_ and beside_ must not be used once cleanup()
    // has reset it.
    std::unique_ptr<QWidget> window_;
    LinkLabel *link_ = nullptr;
    QLabel *beside_ = nullptr;
};

void TestLinkLabel::init()
{
    window_ = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window_.get());
    link_ = new LinkLabel(window_.get());
    link_->setText(QStringLiteral("www.example.org"));
    beside_ = new QLabel(QStringLiteral("Site:"), window_.get());
    layout->addWidget(beside_);
    layout->addWidget(link_);
    window_->show();
    // Exposed is enough here, not active: the tests send mouse events straight to the widgets and
    // need no keyboard focus.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestLinkLabel::clicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releaseOutside");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left press and release on it") << Qt::LeftButton << false << 1;
    QTest::newRow("released outside it") << Qt::LeftButton << true << 0;
    QTest::newRow("right button") << Qt::RightButton << false << 0;
    QTest::newRow("middle button") << Qt::MiddleButton << false << 0;
}

void TestLinkLabel::clicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releaseOutside);
    QFETCH(int, clicks);

    QSignalSpy clicked(link_, &LinkLabel::Clicked);
    // Positions are in the link's own coordinates. For a link 100 wide, x runs from 0 to 99, so
    // the outside release at width + 5 lands at 105, at the same height.
    const QPoint inside = link_->rect().center();
    QTest::mousePress(link_, button, {}, inside);
    QTest::mouseRelease(link_, button, {},
                        releaseOutside ? QPoint(link_->width() + 5, inside.y()) : inside);
    QCOMPARE(clicked.count(), clicks);

    // A press elsewhere that ends on the link is no click either.
    QTest::mousePress(beside_, Qt::LeftButton, {}, beside_->rect().center());
    QTest::mouseRelease(link_, Qt::LeftButton, {}, inside);
    // Compared with clicks again, not with 0, because the spy still holds the first part's count:
    // 1 in the left button row.
    QCOMPARE(clicked.count(), clicks);
}

void TestLinkLabel::looksLikeALink()
{
    QVERIFY(link_->font().underline());
    QCOMPARE(link_->cursor().shape(), Qt::PointingHandCursor);
    const QColor text = link_->palette().color(QPalette::Active, QPalette::WindowText);
    // Pure blue has hue 240, so the range accepts blues around it; a grey or black text has hue -1
    // and fails.
    QVERIFY2(text.hslHue() >= 200 && text.hslHue() <= 260, qPrintable(text.name()));
    QCOMPARE(link_->palette().color(QPalette::Inactive, QPalette::WindowText), text);
}

void TestLinkLabel::accessibleAsLink_data()
{
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("heard");

    // With an empty accessible name, the link has to be announced by its own text.
    QTest::newRow("named by its text") << QString() << "www.example.org";
    QTest::newRow("a name of its own") << "Official site"
                                       << "Official site";
}

void TestLinkLabel::accessibleAsLink()
{
    QFETCH(QString, accessibleName);
    QFETCH(QString, heard);
    link_->setAccessibleName(accessibleName);
    // A label beside it that labels it does not give the link its name.
    beside_->setBuddy(link_);

    // Qt keeps ownership of the interface, so the test must not delete it.
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(link_);
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QVERIFY(link->state().linked);
    QCOMPARE(link->text(QAccessible::Name), heard);

    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(link_, &LinkLabel::Clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Read right after doAction() with no wait, so the signal has to be emitted within that call.
    QCOMPARE(clicked.count(), 1);
}

PALVERN_REGISTER_TEST(TestLinkLabel)

#include "tst_linklabel.moc"
