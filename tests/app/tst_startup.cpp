// The program as a process: started where no display can be reached, it says so in one line
// and fails, without a crash.

#include <QProcess>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void noDisplay_data();
    void noDisplay();
};

void TestStartup::noDisplay_data()
{
    QTest::addColumn<QString>("display");

    // The null string leaves DISPLAY unset, since noDisplay() inserts only a non-empty one.
    QTest::newRow("DISPLAY not set") << QString();
    QTest::newRow("DISPLAY names no server") << ":4711";
}

void TestStartup::noDisplay()
{
    QFETCH(QString, display);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(PALVERN_PROGRAM, {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // The C runtime's text mode ends a line on Windows as Windows does.
#ifdef Q_OS_WIN
    const QString lineEnd = "\r\n";
#else
    const QString lineEnd = "\n";
#endif
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             "palvern: cannot start: no display could be reached" + lineEnd);
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestStartup)

#include "tst_startup.moc"
