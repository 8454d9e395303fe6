// Long lines show broken into display lines for display only: they read back, copy and edit as
// the one line they are, and the keyboard moves over them as over one line.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QtTest>

using namespace PaneTexts;

class TestPaneDisplayLines : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((memo_ = ShownPane())); }
    void cleanup() { memo_.reset(); }

    void longLinesBreakForDisplayOnly_data();
    void longLinesBreakForDisplayOnly();
    void editsNextToADisplayBreak_data();
    void editsNextToADisplayBreak();
    void pastedLongLineReadsBackExact();
    void keysMoveOverDisplayBreaks_data();
    void keysMoveOverDisplayBreaks();

private:
    std::unique_ptr<PaneEdit> memo_;
};

void TestPaneDisplayLines::longLinesBreakForDisplayOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");

    const qsizetype max = PaneDisplayLines::MaxLength;
    QTest::newRow("exactly the limit") << LongLine(max) << 1;
    QTest::newRow("one past the limit") << LongLine(max + 1) << 2;
    QTest::newRow("between other lines") << "ab\r\n" + LongLine(3 * max) + "\r\ncd" << 5;
    QTest::newRow("staged, 2.5 million units") << LongLine(2500 * 1000) + "\n"
                                               << int(2500 * 1000 / max) + 2;
    QString pairs;
    for (qsizetype i = 0; i < max; ++i)
        pairs += QString::fromUtf8("\U0001F600");
    QTest::newRow("surrogate pairs stay whole") << "x" + pairs << 3;
}

void TestPaneDisplayLines::longLinesBreakForDisplayOnly()
{
    QFETCH(QString, text);
    QFETCH(int, blocks);

    memo_->SetText(text);
    QTRY_VERIFY(!memo_->Filling());
    QCOMPARE(memo_->document()->blockCount(), blocks);
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.length() - 1 <= PaneDisplayLines::MaxLength);
        QVERIFY(block.text().isEmpty() || !block.text().front().isLowSurrogate());
    }
    QCOMPARE(memo_->Text(), text);
    memo_->selectAll();
    memo_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // An edit elsewhere: the long line still reads back unbroken.
    memo_->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo_.get(), "<");
    QCOMPARE(memo_->Text(), "<" + text);
    memo_->undo();
    QCOMPARE(memo_->Text(), text);
}

void TestPaneDisplayLines::editsNextToADisplayBreak_data()
{
    QTest::addColumn<int>("block"); // where the cursor goes: block and column
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("at");           // what happens to the true line: at this index,
    QTest::addColumn<int>("removed");      // this many characters go,
    QTest::addColumn<QString>("inserted"); // and this comes in

    const int max = int(PaneDisplayLines::MaxLength);
    QTest::newRow("type before a break") << 0 << max - 1 << Qt::Key_X << max - 1 << 0 << "x";
    QTest::newRow("type at the end of a display line") << 0 << max << Qt::Key_X << max << 0 << "x";
    QTest::newRow("type at the start of the next") << 1 << 0 << Qt::Key_X << max << 0 << "x";
    QTest::newRow("type after a break") << 1 << 1 << Qt::Key_X << max + 1 << 0 << "x";
    QTest::newRow("Backspace at a break") << 1 << 0 << Qt::Key_Backspace << max - 1 << 1 << "";
    QTest::newRow("Delete at a break") << 0 << max << Qt::Key_Delete << max << 1 << "";
    QTest::newRow("Backspace after a break") << 1 << 1 << Qt::Key_Backspace << max << 1 << "";
    QTest::newRow("Enter at a break") << 1 << 0 << Qt::Key_Return << max << 0 << "\r\n";
    QTest::newRow("Enter inside a continuation")
        << 1 << 5 << Qt::Key_Return << max + 5 << 0 << "\r\n";
    QTest::newRow("Enter inside the first display line")
        << 0 << 7 << Qt::Key_Return << 7 << 0 << "\r\n";
}

void TestPaneDisplayLines::editsNextToADisplayBreak()
{
    QFETCH(int, block);
    QFETCH(int, column);
    QFETCH(Qt::Key, key);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    const QString line = LongLine(3 * PaneDisplayLines::MaxLength - 10);
    const QString text = "head\r\n" + line + "\r\ntail";
    memo_->SetText(text);
    QCOMPARE(memo_->document()->blockCount(), 5);
    QTextCursor cursor(memo_->document());
    cursor.setPosition(Position(memo_->document()->findBlockByNumber(1 + block), column));
    memo_->setTextCursor(cursor);
    QTest::keyClick(memo_.get(), key);
    const QString expected = "head\r\n" + QString(line).replace(at, removed, inserted) + "\r\ntail";
    QCOMPARE(memo_->Text(), expected);

    // Undo and redo keep where the display broke the line.
    memo_->undo();
    QCOMPARE(memo_->Text(), text);
    memo_->redo();
    QCOMPARE(memo_->Text(), expected);

    // Typing goes on from where the cursor is, still exact.
    QTest::keyClicks(memo_.get(), "yz");
    const int typedAt = at + int(inserted.size());
    QCOMPARE(memo_->Text(), "head\r\n" +
                                QString(line).replace(at, removed, inserted).insert(typedAt, "yz") +
                                "\r\ntail");
}

void TestPaneDisplayLines::pastedLongLineReadsBackExact()
{
    memo_->SetText("a\r\nb");
    const QString line = LongLine(2 * PaneDisplayLines::MaxLength + 3);
    QGuiApplication::clipboard()->setText("[" + line + "\r\n" + line + "]");
    QTextCursor cursor(memo_->document());
    cursor.setPosition(1);
    memo_->setTextCursor(cursor);
    QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
    const QString expected = "a[" + line + "\r\n" + line + "]\r\nb";
    QCOMPARE(memo_->Text(), expected);
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next())
        QVERIFY(block.length() - 1 <= PaneDisplayLines::MaxLength);

    // A copy of a part across a display break is the unbroken part.
    cursor.setPosition(3);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected.mid(3));
    memo_->undo();
    QCOMPARE(memo_->Text(), "a\r\nb");
}

void TestPaneDisplayLines::keysMoveOverDisplayBreaks_data()
{
    QTest::addColumn<int>("start"); // the cursor's index in the line
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<int>("end");    // where the cursor is after the key, in the line
    QTest::addColumn<int>("anchor"); // and the selection's other end

    const int max = int(PaneDisplayLines::MaxLength);
    const int length = 3 * max - 10;
    QTest::newRow("End from the first display line")
        << 5 << QKeySequence::MoveToEndOfLine << length << length;
    QTest::newRow("End from the last display line")
        << 2 * max + 3 << QKeySequence::MoveToEndOfLine << length << length;
    QTest::newRow("Home from the last display line")
        << 2 * max + 3 << QKeySequence::MoveToStartOfLine << 0 << 0;
    QTest::newRow("Shift+End selects to the end of the line")
        << max - 2 << QKeySequence::SelectEndOfLine << length << max - 2;
    QTest::newRow("Shift+Home selects to its start")
        << max + 2 << QKeySequence::SelectStartOfLine << 0 << max + 2;
    QTest::newRow("Right steps over a break")
        << max << QKeySequence::MoveToNextChar << max + 1 << max + 1;
    QTest::newRow("Left steps over a break")
        << max + 1 << QKeySequence::MoveToPreviousChar << max << max;
    QTest::newRow("Left onto a break")
        << max << QKeySequence::MoveToPreviousChar << max - 1 << max - 1;
    QTest::newRow("Shift+Right over a break")
        << max << QKeySequence::SelectNextChar << max + 1 << max;
    QTest::newRow("Shift+Left over a break")
        << max + 1 << QKeySequence::SelectPreviousChar << max << max + 1;
}

void TestPaneDisplayLines::keysMoveOverDisplayBreaks()
{
    QFETCH(int, start);
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(int, end);
    QFETCH(int, anchor);

    const QString line = LongLine(3 * PaneDisplayLines::MaxLength - 10);
    const QString text = "head\n" + line + "\ntail";
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap); // as the window's panes are
    memo_->SetText(text);
    // The index in the line of a document position in it: display breaks take a position.
    const QTextBlock first = memo_->document()->findBlockByNumber(1);
    const auto index = [&](int position) {
        const QTextBlock block = memo_->document()->findBlock(position);
        return int(position - block.position() +
                   (block.blockNumber() - first.blockNumber()) * PaneDisplayLines::MaxLength);
    };
    QTextCursor cursor(memo_->document());
    const int max = int(PaneDisplayLines::MaxLength);
    // The start at the end of a display line, where there is a choice (not at the next start).
    cursor.setPosition(first.position() + start + start / max -
                       (start % max == 0 && start ? 1 : 0));
    memo_->setTextCursor(cursor);
    QCOMPARE(index(memo_->textCursor().position()), start);

    const QKeySequence sequence(key);
    QTest::keyClick(memo_.get(), Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
    QCOMPARE(index(memo_->textCursor().position()), end);
    QCOMPARE(index(memo_->textCursor().anchor()), anchor);
    // What is selected is that part of the line.
    if (end != anchor) {
        QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 line.mid(std::min(end, anchor), std::abs(end - anchor)));
    }
}

PALVERN_REGISTER_TEST(TestPaneDisplayLines)

#include "tst_panedisplaylines.moc"
