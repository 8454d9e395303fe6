// palvern-cli unescape used interactively: through a pipe whose writer waits before its next
// line, and on a terminal, everything that can no longer start a reference comes out before
// the next line is written; only what may still become a reference is held.

#include "tests/cli/CliTest.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Long enough for any loaded machine; only a held-back line waits this long.
constexpr int kArrivalMs = 30000;

// Reads from fd until have ends with expected (or the wait is over); what was read.
QByteArray ReadUntil(int fd, const QByteArray &expected, QByteArray have = {})
{
    while (!have.endsWith(expected)) {
        pollfd poll = {fd, POLLIN, 0};
        if (::poll(&poll, 1, kArrivalMs) <= 0)
            break;
        char buffer[256];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        have.append(buffer, count);
    }
    return have;
}

} // namespace

class TestCliInteractive : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void pipeLineByLine_data();
    void pipeLineByLine();
    void terminal();
};

void TestCliInteractive::pipeLineByLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("first");   // the first line the writer writes
    QTest::addColumn<QByteArray>("at_once"); // what comes out before the writer goes on
    QTest::addColumn<QByteArray>("second");  // the rest, after the wait
    QTest::addColumn<QByteArray>("rest");    // what comes out at the end

    const QStringList unescape{"unescape"};
    const QStringList numeric{"unescape", "-n"};
    QTest::newRow("an ampersand and a space")
        << unescape << QByteArray("x & y\n") << QByteArray("x & y\n") << QByteArray("z\n")
        << QByteArray("z\n");
    QTest::newRow("a whole reference at the end")
        << unescape << QByteArray("a &amp;") << QByteArray("a &") << QByteArray("\n")
        << QByteArray("\n");
    QTest::newRow("R&D") << unescape << QByteArray("R&D\n") << QByteArray("R&D\n") << QByteArray("")
                         << QByteArray("");
    QTest::newRow("an ampersand ends the line")
        << unescape << QByteArray("fish &\n") << QByteArray("fish &\n") << QByteArray("&lt;\n")
        << QByteArray("<\n");
    QTest::newRow("a reference's start is held, what is before it is not")
        << unescape << QByteArray("ok &am") << QByteArray("ok ") << QByteArray("p;\n")
        << QByteArray("&\n");
    QTest::newRow("-n: a whole numeric reference")
        << numeric << QByteArray("&#60;&#x3E;") << QByteArray("<>") << QByteArray("\n")
        << QByteArray("\n");
    QTest::newRow("-n: a numeric reference's start is held")
        << numeric << QByteArray("a&#6") << QByteArray("a") << QByteArray("0;\n")
        << QByteArray("<\n");
    QTest::newRow("-n: an upper-case X starts none")
        << numeric << QByteArray("&#X3C") << QByteArray("&#X3C") << QByteArray(";\n")
        << QByteArray(";\n");
    QTest::newRow("-n: not a reference any more")
        << numeric << QByteArray("&#6z ") << QByteArray("&#6z ") << QByteArray("\n")
        << QByteArray("\n");
    const QByteArray zeros(100, '0');
    QTest::newRow("-n: a long reference's start is held")
        << numeric << "a &#x" + zeros << QByteArray("a ") << QByteArray("3C;\n")
        << QByteArray("<\n");
    QTest::newRow("-n: long zeros, then a line break")
        << numeric << "&#" + zeros + "\n"
        << "&#" + zeros + "\n"
        << QByteArray("60;\n") << QByteArray("60;\n");
    QTest::newRow("-n: long zeros, then a value too large")
        << numeric << "&#" + zeros + "1114112"
        << "&#" + zeros + "1114112" << QByteArray(";\n") << QByteArray(";\n");
}

// The writer waits for the first line's conversion before it writes the next: a line held back
// would keep it waiting.
void TestCliInteractive::pipeLineByLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, at_once);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, rest);

    QProcess program;
    program.start(PALVERN_CLI, arguments);
    QVERIFY(program.waitForStarted(30000));
    // The first line decides the input is bytes; a line that cannot end the encoding's
    // judgement is written after one that does.
    program.write("start\n");
    QByteArray output;
    while (output.size() < 6 && program.waitForReadyRead(kArrivalMs))
        output += program.readAllStandardOutput();
    QCOMPARE(output, QByteArray("start\n"));
    output.clear();
    program.write(first);
    while (output.size() < at_once.size() && program.waitForReadyRead(kArrivalMs))
        output += program.readAllStandardOutput();
    QCOMPARE(output, at_once);
    program.write(second);
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.readAllStandardOutput(), rest);
    QCOMPARE(program.exitCode(), 0);
}

// Typed on a terminal (without echo): each line's conversion comes back before the next line
// is typed, and the end of input ends the program.
void TestCliInteractive::terminal()
{
    termios settings = {};
    cfmakeraw(&settings);
    settings.c_lflag = ICANON; // lines as a terminal gives them, no echo
    settings.c_oflag = 0;      // and no carriage returns added
    settings.c_iflag = 0;
    settings.c_cflag = CS8 | CREAD;
    settings.c_cc[VEOF] = 4;
    int terminal = -1;
    const QByteArray program = PALVERN_CLI;
    const pid_t child = ::forkpty(&terminal, nullptr, &settings, nullptr);
    QVERIFY(child >= 0);
    if (child == 0) {
        ::execl(program.constData(), program.constData(), "unescape", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    QByteArray seen;
    QVERIFY(::write(terminal, "R&D\n", 4) == 4);
    seen = ReadUntil(terminal, "R&D\n");
    QCOMPARE(seen, QByteArray("R&D\n"));
    QVERIFY(::write(terminal, "fish &amp; chips &lt;3\n", 23) == 23);
    seen = ReadUntil(terminal, "fish & chips <3\n", seen);
    QCOMPARE(seen, QByteArray("R&D\nfish & chips <3\n"));
    QVERIFY(::write(terminal, "\x04", 1) == 1);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::close(terminal);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestCliInteractive)
#include "tst_cli_interactive.moc"
