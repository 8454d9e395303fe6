// The Windows clipboard itself (Wine's windows platform on a virtual X server): a copy while
// another program holds the clipboard open fails with the message the user is shown, and once
// that program lets go the copy takes and other programs read it. Text goes both ways exactly
// as it is, every line break and a leading byte order mark kept.

#include "platform/desktop/Clipboard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringDecoder>
#include <QtTest>

class TestWindowsClipboard : public QObject
{
    Q_OBJECT

private slots:
    void copyWhileAnotherProgramHoldsIt_data();
    void copyWhileAnotherProgramHoldsIt();
    void textExchangedExactly_data();
    void textExchangedExactly();
};

namespace {

QString Holder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/clipboard_holder.exe");
}

} // namespace

void TestWindowsClipboard::copyWhileAnotherProgramHoldsIt_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "Fish & chips";
    QTest::newRow("line breaks and non-ASCII text")
        << QStringLiteral("a\r\nb\u00e9\u4e2d\U0001f600");
}

void TestWindowsClipboard::copyWhileAnotherProgramHoldsIt()
{
    QFETCH(QString, text);
    SystemClipboard clipboard;
    clipboard.SetText(QStringLiteral("before"));

    QProcess holder;
    holder.start(Holder(), {QStringLiteral("hold")});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), "held");

    QString message;
    try {
        clipboard.SetText(text);
    } catch (const ClipboardError &error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message, "Cannot open clipboard");

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);

    clipboard.SetText(text);
    QCOMPARE(clipboard.Text(), text);
    QProcess reader;
    reader.start(Holder(), {QStringLiteral("read")});
    // Qt hands the text over when the reader asks for it: the event loop runs meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(reader.state(), QProcess::NotRunning, 30000);
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()), text);
}

void TestWindowsClipboard::textExchangedExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("mixed line breaks") << QStringLiteral("alpha\r\nbeta\rgamma\ndelta\r\n");
    QTest::newRow("LF alone") << QStringLiteral("a\nb\n\n");
    QTest::newRow("a CR before a CRLF") << QStringLiteral("a\r\r\nb\r");
    QTest::newRow("a leading byte order mark") << QStringLiteral("\ufeffabc");
    QTest::newRow("a byte order mark inside") << QStringLiteral("a\ufeff\nb");
}

void TestWindowsClipboard::textExchangedExactly()
{
    QFETCH(QString, text);
    SystemClipboard clipboard;

    // Pasted from another program.
    QProcess writer;
    writer.start(Holder(), {QStringLiteral("write")});
    writer.write(text.toUtf8());
    writer.closeWriteChannel();
    // This program hears of the new owner from its event loop, which runs meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(writer.state(), QProcess::NotRunning, 30000);
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(clipboard.Text(), text);

    // Copied for another program.
    clipboard.SetText(QStringLiteral("before"));
    clipboard.SetText(text);
    QProcess reader;
    reader.start(Holder(), {QStringLiteral("read")});
    QTRY_COMPARE_WITH_TIMEOUT(reader.state(), QProcess::NotRunning, 30000);
    QCOMPARE(reader.exitCode(), 0);
    // Every character decoded, a byte order mark at the start too.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QCOMPARE(QString(decode(reader.readAllStandardOutput())), text);
}

QTEST_MAIN(TestWindowsClipboard)

#include "tst_windowsclipboard.moc"
