// The general error handler: how it shows a failure, and that every way a failure can escape a
// handler ends in it with the program carrying on.

#include "platform/Application.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <stdexcept>

namespace {

// An object whose event handler throws, as a handler that forgot to catch would.
class ThrowingObject : public QObject
{
public:
    // Throws for QEvent::User alone; other events take the normal QObject path, so only the event
    // a test sends on purpose can fail.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("The handler failed");
        return QObject::event(event);
    }
};

} // namespace

// Checks the title made from the application name, then the box that reports a failure, raised
// once through Guarded and once from an event handler. The tests that expect a box call
// AnswerNextModal before they cause the failure, because a modal box would otherwise wait for a
// user; the record it returns is read afterwards.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void errorBox_data();
    void errorBox();
    void exceptionFromAnEventHandler();
};

void TestApplication::title_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain") << "palvern"
                           << "Palvern";
    QTest::newRow("cut at the first dot") << "palvern.bin.old"
                                          << "Palvern";
    // Only the first letter stays a capital: "PALVERN" gives "P" and "alvern".
    QTest::newRow("rest in lower case") << "PALVERN"
                                        << "Palvern";
}

void TestApplication::title()
{
    QFETCH(QString, name);
    QFETCH(QString, title);

    // The application name is static state shared by the whole process, so it is put back for the
    // tests that follow.
    const QString before = Application::applicationName();
    Application::setApplicationName(name);
    QCOMPARE(Application::Title(), title);
    Application::setApplicationName(before);
}

void TestApplication::errorBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a full stop is added") << "Cannot open clipboard"
                                          << "Cannot open clipboard.";
    QTest::newRow("but not twice") << "Nothing to do."
                                   << "Nothing to do.";
}

void TestApplication::errorBox()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);

    const auto seen = AnswerNextModal(Qt::Key_Return);
    Application::Guarded([&] { throw std::runtime_error(message.toStdString()); });
    // Checked first, since a failed QVERIFY leaves the function and the details below mean
    // something only if a box appeared.
    QVERIFY(seen->seen);
    QCOMPARE(seen->text, shown);
    QCOMPARE(seen->title, "Palvern");
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->buttons, QStringList{"OK"});
    QVERIFY(seen->closedByKey);
}

void TestApplication::exceptionFromAnEventHandler()
{
    ThrowingObject target;
    const auto seen = AnswerNextModal(Qt::Key_Return);
    QEvent event(QEvent::User);
    // The exception has to be caught before sendEvent returns, or it would leave the test function
    // itself.
    QApplication::sendEvent(&target, &event);
    QVERIFY(seen->seen);
    QCOMPARE(seen->text, "The handler failed.");

    // The program goes on delivering events.
    QEvent other(QEvent::User);
    // A new record for the second box, so that the first one's result cannot satisfy the last
    // check.
    const auto again = AnswerNextModal(Qt::Key_Return);
    QApplication::sendEvent(&target, &other);
    QVERIFY(again->seen);
}

PALVERN_REGISTER_TEST(TestApplication)

#include "tst_application.moc"
