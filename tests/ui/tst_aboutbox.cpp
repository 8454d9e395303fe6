// The About box, shown as Help, About shows it: its texts and layout, how it closes, where it
// comes back, and the two links.

#include "platform/widgets/LinkLabel.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UrlCatcher.h"
#include "ui/AboutUnit.h"
#include "ui/MainFormUnit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// The name must be the object name of a QLabel somewhere below box, because the result of
// findChild is used without a null check.
QString LabelText(const QWidget &box, const char *name)
{
    return box.findChild<QLabel *>(name)->text();
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so a position or
// result left by one cannot reach the next. The tests copy what they see into locals while the box
// is up and check after it closes: a failed check inside the callback would return from the
// callback alone and leave the box open.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheProductAsDesigned();
    void enterClosesEscDoesNot();
    void closesEitherWayAndShowsAgain_data();
    void closesEitherWayAndShowsAgain();
    void comesBackWhereItWasLeft();
    void siteAndMailLinks();

private:
    // Shows the box modally, as Help, About does, and runs act on it once it is up; the
    // showing's result.
    int ShowWhile(std::function<void(TAboutBox &)> act);

    std::unique_ptr<TFrmMain> window_;
    TAboutBox *box_ = nullptr;
};

void TestAboutBox::init()
{
    window_ = std::make_unique<TFrmMain>();
    box_ = new TAboutBox(window_.get());
    window_->SetAboutBox(box_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestAboutBox::cleanup()
{
    window_.reset();
}

// The poll has to be set up before exec(), which blocks here and runs the timer in its own event
// loop. act must close the box, or exec() does not return. Locals that act captures by reference
// stay valid, since the caller is waiting all the while.
int TestAboutBox::ShowWhile(std::function<void(TAboutBox &)> act)
{
    TAboutBox *box = box_;
    WhenUp([box] { return box; }, [box, act](QWidget *) { act(*box); });
    return box_->exec();
}

void TestAboutBox::showsTheProductAsDesigned()
{
    QStringList texts;
    QRect frame, button, icon;
    QSize iconSize;
    bool isDefault = false;
    // The names are in the order of the expected list below, so the texts compare as one list.
    ShowWhile([&](TAboutBox &box) {
        for (const char *name : {"lbProductName", "Label1", "lbVersion", "Label4", "Label2",
                                 "lbUrl", "Label3", "lbEmail"})
            texts << LabelText(box, name);
        // geometry() is relative to the widget's own parent, so equal coordinates of two widgets
        // need not be the same point on the box.
        frame = box.findChild<QFrame *>("Panel1")->geometry();
        auto *ok = box.findChild<QPushButton *>("OKButton");
        button = ok->geometry();
        // The box shows before its window is activated and gives the button the focus.
        isDefault =
            ok->isDefault() &&
            QTest::qWaitFor([ok] { return QApplication::focusWidget() == ok; }, kWindowUpMs);
        auto *programIcon = box.findChild<QLabel *>("ProgramIcon");
        icon = programIcon->geometry();
        iconSize = programIcon->pixmap().size();
        box.accept();
    });
    QCOMPARE(texts, QStringList({PALVERN_TEST_PRODUCT_NAME, "Version:", PALVERN_TEST_VERSION,
                                 "It is a freeware!", "Official site:", PALVERN_TEST_SITE,
                                 "Support:", PALVERN_TEST_SUPPORT_MAIL}));
    QCOMPARE(box_->windowTitle(), "About");
    QCOMPARE(box_->size(), QSize(292, 196));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    QCOMPARE(box_->minimumSize(), box_->maximumSize());
    // The mask holds both hints, so this fails if either one is set.
    QVERIFY(!(box_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(box_->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(frame, QRect(8, 8, 273, 145));
    QCOMPARE(button, QRect(108, 164, 75, 25));
    QVERIFY(isDefault);
    QCOMPARE(icon, QRect(8, 8, 48, 48));
    QCOMPARE(iconSize, QSize(48, 48));
    for (const char *link : {"lbUrl", "lbEmail"})
        QCOMPARE(box_->findChild<LinkLabel *>(link)->cursor().shape(), Qt::PointingHandCursor);
}

// Both keys go to one showing. closedByEnter only says that the box is hidden at the end, which
// would also hold if Esc had closed it, so openAfterEsc is needed to tell the two apart.
void TestAboutBox::enterClosesEscDoesNot()
{
    bool openAfterEsc = false;
    bool closedByEnter = false;
    const int result = ShowWhile([&](TAboutBox &box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        openAfterEsc = box.isVisible();
        closedByEnter = KeyClosesDialog(&box, Qt::Key_Return);
    });
    QVERIFY(openAfterEsc);
    QVERIFY(closedByEnter);
    // KeyClosesDialog rejects a box that the key left open, so Accepted also shows that Enter
    // itself ended it.
    QCOMPARE(result, QDialog::Accepted);
    QVERIFY(!box_->isVisible());
}

void TestAboutBox::closesEitherWayAndShowsAgain_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::addColumn<int>("result");

    // The enum values are cast because the column is declared as int, the type that exec()
    // returns.
    QTest::newRow("OK") << false << int(QDialog::Accepted);
    QTest::newRow("close box") << true << int(QDialog::Rejected);
}

void TestAboutBox::closesEitherWayAndShowsAgain()
{
    QFETCH(bool, byCloseBox);
    QFETCH(int, result);

    // Holds just a copy of the flag, so the same closure can close both showings below.
    const auto close = [byCloseBox](TAboutBox &box) {
        if (byCloseBox) {
            // QDialog treats a window close as a rejection, hence Rejected in that row.
            box.close();
        } else {
            auto *ok = box.findChild<QPushButton *>("OKButton");
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    };
    QCOMPARE(ShowWhile(close), result);
    QVERIFY(!box_->isVisible());

    // Shown again: the same texts.
    QString product;
    // The same box object runs exec() a second time, and must give the same result as the first.
    QCOMPARE(ShowWhile([&](TAboutBox &box) {
                 product = LabelText(box, "lbProductName");
                 close(box);
             }),
             result);
    QCOMPARE(product, PALVERN_TEST_PRODUCT_NAME);
}

// The first showing must be centred on the screen; the second must keep the position that the
// first was moved to.
void TestAboutBox::comesBackWhereItWasLeft()
{
    QPoint first;
    ShowWhile([&](TAboutBox &box) {
        first = box.geometry().center();
        // move() and pos() both count the window frame, so the values compare directly on the
        // second showing.
        box.move(40, 50);
        box.accept();
    });
    const QPoint screenCentre = box_->screen()->availableGeometry().center();
    // One pixel of slack covers integer rounding: a box 292 wide at x 814 has its middle at 959.5,
    // and center() gives 959.
    QVERIFY2(qAbs(first.x() - screenCentre.x()) <= 1 && qAbs(first.y() - screenCentre.y()) <= 1,
             qPrintable(QString("%1,%2").arg(first.x()).arg(first.y())));

    QPoint second;
    ShowWhile([&](TAboutBox &box) {
        second = box.pos();
        box.accept();
    });
    QCOMPARE(second, QPoint(40, 50));
}

void TestAboutBox::siteAndMailLinks()
{
    // Has to exist before the clicks, so that its handlers take the addresses instead of the
    // desktop.
    UrlCatcher catcher;
    ShowWhile([](TAboutBox &box) {
        for (const char *link : {"lbUrl", "lbEmail"}) {
            auto *label = box.findChild<LinkLabel *>(link);
            // Clicks two pixels from the left edge at half height, where a label wider than its
            // text still has text if it is left-aligned.
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, label->height() / 2));
        }
        box.accept();
    });
    // Comes before the indexing below: a wrong count ends the test here. The site is entry 0 and
    // the mail entry 1, as they were clicked.
    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened[0],
             QUrl("http://" PALVERN_TEST_SITE "?ver=" PALVERN_TEST_VERSION "&p=Palvern"));

    const QUrl mail = catcher.opened[1];
    QCOMPARE(mail.scheme(), "mailto");
    QCOMPARE(mail.path(), PALVERN_TEST_SUPPORT_MAIL);
    // Compared fully decoded, so the expected subject can be written with plain spaces, whatever
    // encoding the link used.
    QCOMPARE(mail.query(QUrl::FullyDecoded),
             "subject=My Question (product=" PALVERN_TEST_PRODUCT_NAME
             ",version=" PALVERN_TEST_VERSION ")");
    // The whole address is compared as well, which would show an extra part that the separate
    // checks miss.
    QCOMPARE(mail.toString(), "mailto:" PALVERN_TEST_SUPPORT_MAIL
                              "?subject=My Question (product=" PALVERN_TEST_PRODUCT_NAME
                              ",version=" PALVERN_TEST_VERSION ")");
}

// Registers the class under its own name, which as the program's first argument runs this class
// alone.
PALVERN_REGISTER_TEST(TestAboutBox)

#include "tst_aboutbox.moc"
