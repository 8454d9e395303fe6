// A reader gives a part of a document as it was when the reader was made, each line with its
// own break, whether it is read from the event loop, as far as it is asked for, or whole at once;
// and it never reads beyond a document that changed or went.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneReader.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using namespace PaneTexts;

namespace {

// A document as a pane holds it: every line marked with its own break, long lines in display
// lines. Far more than one piece of a read.
std::unique_ptr<QTextDocument> PaneDocument(const QString &text)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    QTextCursor cursor(document.get());
    PaneDisplayLines::Inserter(cursor).Insert(cursor, text);
    return document;
}

// Mixed breaks, a long line, an unmarked break (the pane's style) and many short lines.
QString ReaderText()
{
    return MixedBreaks() + "\n" + LongLine(5000) + "\r\n" + ManyLines(200 * 1000) + "end";
}

} // namespace

class TestPaneReader : public QObject
{
    Q_OBJECT

private slots:
    void wholeTextIsWholeAtOnce();
    void readsAPartExactly_data();
    void readsAPartExactly();
    void readsAsFarAsAskedFor();
    void keptTextOutlivesChanges();
    void documentGoneOrShrunk_data();
    void documentGoneOrShrunk();
};

void TestPaneReader::wholeTextIsWholeAtOnce()
{
    const QString text = MixedBreaks();
    PaneReader reader(text);
    QVERIFY(!reader.Reading());
    QCOMPARE(reader.Read(), text);
    QCOMPARE(reader.SizeHint(), text.size());
    QCOMPARE(reader.Whole(), text);
}

void TestPaneReader::readsAPartExactly_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("whole"); // the whole document, or a part of it
    QTest::addColumn<QString>("styleBreak");

    for (const char *how : {"from the event loop", "at once"}) {
        QTest::newRow(qPrintable(QString(how) + ", whole, CRLF")) << how << true << "\r\n";
        QTest::newRow(qPrintable(QString(how) + ", part, LF")) << how << false << "\n";
    }
}

void TestPaneReader::readsAPartExactly()
{
    QFETCH(QString, how);
    QFETCH(bool, whole);
    QFETCH(QString, styleBreak);

    const auto document = PaneDocument(ReaderText());
    const int end = document->characterCount() - 1;
    const int from = whole ? 0 : 3;
    const int to = whole ? end : end - 7;
    const QString expected = PaneDisplayLines::Read(*document, from, to, styleBreak);
    // The reader is exact to its part: the document holds what was inserted.
    if (whole && styleBreak == "\r\n")
        QCOMPARE(expected, ReaderText());

    PaneReader reader(document.get(), from, to, styleBreak);
    QVERIFY(reader.Reading() == document.get());
    QVERIFY(reader.SizeHint() <= expected.size());
    if (how == "at once") {
        QCOMPARE(reader.Whole(), expected);
    } else {
        QTRY_VERIFY(!reader.Reading());
        QCOMPARE(reader.Read(), expected);
    }
    QCOMPARE(reader.SizeHint(), expected.size());
    QVERIFY(!reader.Reading());
}

void TestPaneReader::readsAsFarAsAskedFor()
{
    const auto document = PaneDocument(ReaderText());
    const int end = document->characterCount() - 1;
    const QString expected = PaneDisplayLines::Read(*document, 0, end, u"\r\n");
    PaneReader reader(document.get(), 0, end, QStringLiteral("\r\n"));
    reader.ReadUpTo(1000);
    QVERIFY(reader.Read().size() >= 1000);
    QVERIFY(reader.Read().size() < expected.size());
    QVERIFY(expected.startsWith(reader.Read()));
    QVERIFY(reader.Reading() == document.get());
    // Asked for more than there is: all of it.
    reader.ReadUpTo(expected.size() + 1);
    QCOMPARE(reader.Read(), expected);
    QVERIFY(!reader.Reading());
}

void TestPaneReader::keptTextOutlivesChanges()
{
    const auto document = PaneDocument(ReaderText());
    const int end = document->characterCount() - 1;
    const QString expected = PaneDisplayLines::Read(*document, 0, end, u"\n");
    PaneReader reader(document.get(), 0, end, QStringLiteral("\n"));
    reader.ReadUpTo(100);
    reader.Keep();
    QVERIFY(!reader.Reading());
    // What the document does afterwards is none of the reader's business.
    QTextCursor(document.get()).insertText(QStringLiteral("changed"));
    document->clear();
    QCoreApplication::processEvents();
    QCOMPARE(reader.Whole(), expected);
}

void TestPaneReader::documentGoneOrShrunk_data()
{
    QTest::addColumn<bool>("gone"); // deleted, or only shorter
    QTest::newRow("document deleted") << true;
    QTest::newRow("document shrunk") << false;
}

void TestPaneReader::documentGoneOrShrunk()
{
    QFETCH(bool, gone);

    auto document = PaneDocument(ReaderText());
    const int end = document->characterCount() - 1;
    PaneReader reader(document.get(), 0, end, QStringLiteral("\n"));
    reader.ReadUpTo(100);
    const QString before = reader.Read().toString();
    if (gone) {
        document.reset();
    } else {
        // Cut to before where the reader stands: it reads nothing beyond the end.
        QTextCursor cursor(document.get());
        cursor.setPosition(10);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // The reader keeps what it read, and ends.
    QCOMPARE(reader.Whole(), before);
    QVERIFY(!reader.Reading());
}

PALVERN_REGISTER_TEST(TestPaneReader)

#include "tst_panereader.moc"
