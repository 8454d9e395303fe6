// The text pane gives back exactly what was put into it, also after edits: every line keeps its
// own line break, and only a break the user types takes the style of the text last put in; it
// fills large texts in stages and shows long lines broken for display only, which the keyboard
// moves over as over one line; Alt chords type nothing.

#include "platform/DisplayLines.h"
#include "platform/MemoEdit.h"
#include "tests/platform/PlatformTests.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

namespace {

const QString nbsp = QString(QChar(0x00a0));

// Numbered lines up to at least units code units, every line different, so that a piece of
// the text that lands twice or not at all changes what the pane reads back.
QString ManyLines(qsizetype units, const QString &lineBreak = QStringLiteral("\r\n"))
{
    QString text;
    for (int line = 0; text.size() < units; ++line)
        text += QStringLiteral("line %1 <a & b>").arg(line) + nbsp + lineBreak;
    return text;
}

// One line of length units, each position telling its own character.
QString LongLine(qsizetype units)
{
    QString line;
    line.reserve(units);
    for (qsizetype i = 0; i < units; ++i)
        line += QChar(char16_t(u'a' + i % 26));
    return line;
}

// Every kind of line break, and the characters that only look like one.
QString MixedBreaks()
{
    return QString::fromUtf8("x\r\ny\nz\rw\u2029v\u2028u") + nbsp + QString::fromUtf8("\ufdd0t");
}

// The document position of index at of a text that the pane holds unbroken: one position for
// each line break, whatever its length.
int PositionOf(const QString &text, int at)
{
    return at - int(text.left(at).count(QStringLiteral("\r\n")));
}

// The other way round: the index in such a text of a document position.
int IndexAt(const QString &text, int position)
{
    int at = 0;
    for (; position > 0; --position)
        at += text.mid(at, 2) == QStringLiteral("\r\n") ? 2 : 1;
    return at;
}

int Position(const QTextBlock &block, int column)
{
    return block.position() + column;
}

} // namespace

class TestMemoEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { memo_.reset(); }

    void givesBackExactly_data();
    void givesBackExactly();
    void editsTakeTheLineBreakStyle_data();
    void editsTakeTheLineBreakStyle();
    void pasteIntoAnEmptyPaneIsExact();
    void pasteIntoTextSetsTheStyle();
    void copyCarriesTheSameText();
    void editsKeepEveryLineBreak_data();
    void editsKeepEveryLineBreak();
    void partsKeepTheirLineBreaks_data();
    void partsKeepTheirLineBreaks();
    void dropIntoTextKeepsEveryBreak();

    void fillsInStagesExactly();
    void newTextDropsTheRunningFill();
    void typingIntoAFillingPane_data();
    void typingIntoAFillingPane();
    void largePasteIntoText_data();
    void largePasteIntoText();
    void copyBeforeTheFillEnds();
    void longLinesBreakForDisplayOnly_data();
    void longLinesBreakForDisplayOnly();
    void editsNextToADisplayBreak_data();
    void editsNextToADisplayBreak();
    void pastedLongLineReadsBackExact();
    void keysMoveOverDisplayBreaks_data();
    void keysMoveOverDisplayBreaks();
    void altChordsTypeNothing_data();
    void altChordsTypeNothing();

private:
    std::unique_ptr<MemoEdit> memo_;
};

void TestMemoEdit::init()
{
    memo_ = std::make_unique<MemoEdit>();
    memo_->show();
    memo_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(memo_.get()));
}

void TestMemoEdit::givesBackExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CRLF") << "a\r\nb\r\n";
    QTest::newRow("LF") << "a\nb\n";
    QTest::newRow("lone CR and mixed breaks") << "a\rb\r\nc\n";
    QTest::newRow("no-break space") << "a" + nbsp + "b";
    QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3);
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c");
    QTest::newRow("unpaired surrogate") << QString(QChar(0xd800)) + "x";
}

void TestMemoEdit::givesBackExactly()
{
    QFETCH(QString, text);

    memo_->SetText(text);
    QCOMPARE(memo_->Text(), text);
    // Setting text is no edit: the text is given back as often as it is asked for.
    QCOMPARE(memo_->Text(), text);
}

void TestMemoEdit::editsTakeTheLineBreakStyle_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("afterTyping");

    QTest::newRow("CRLF") << ""
                          << "a\r\nb"
                          << "a\r\nb\r\nc";
    QTest::newRow("LF") << ""
                        << "a\nb"
                        << "a\nb\nc";
    QTest::newRow("no-break space survives an edit") << "" << nbsp + "\r\n" << nbsp + "\r\n\r\nc";
    // The first line break of the new text decides, also right at its start.
    QTest::newRow("LF first, after a CRLF text") << "x\r\ny"
                                                 << "\na\r\nb"
                                                 << "\na\r\nb\nc";
    QTest::newRow("CRLF first, after an LF text") << "x\ny"
                                                  << "\r\na\nb"
                                                  << "\r\na\nb\r\nc";
    QTest::newRow("no break keeps the style") << "x\r\ny"
                                              << "ab"
                                              << "ab\r\nc";
    QTest::newRow("staged, CRLF") << "x\ny" << ManyLines(200 * 1000)
                                  << ManyLines(200 * 1000) + "\r\nc";
}

void TestMemoEdit::editsTakeTheLineBreakStyle()
{
    QFETCH(QString, previous);
    QFETCH(QString, text);
    QFETCH(QString, afterTyping);

    memo_->SetText(previous);
    memo_->SetText(text);
    QTRY_VERIFY(!memo_->Filling());
    memo_->moveCursor(QTextCursor::End);
    QTest::keyClick(memo_.get(), Qt::Key_Return);
    QTest::keyClicks(memo_.get(), "c");
    QCOMPARE(memo_->Text(), afterTyping);

    // Undoing the edit reads the document again: the text as it was put in.
    memo_->undo();
    memo_->undo();
    QCOMPARE(memo_->Text(), text);
}

void TestMemoEdit::pasteIntoAnEmptyPaneIsExact()
{
    const QString text = "one\rtwo\r\n" + nbsp;
    QGuiApplication::clipboard()->setText(text);
    memo_->paste();
    QCOMPARE(memo_->Text(), text);

    // Select all and paste again replaces everything: still exact.
    memo_->selectAll();
    memo_->paste();
    QCOMPARE(memo_->Text(), text);
}

void TestMemoEdit::pasteIntoTextSetsTheStyle()
{
    memo_->SetText("a\nb");
    QGuiApplication::clipboard()->setText("x\r\ny");
    memo_->moveCursor(QTextCursor::End);
    memo_->paste();
    QCOMPARE(memo_->Text(), "a\nbx\r\ny");

    // A pasted text without a line break keeps the style, which the last break put in set.
    QGuiApplication::clipboard()->setText("z");
    memo_->paste();
    QTest::keyClick(memo_.get(), Qt::Key_Return);
    QCOMPARE(memo_->Text(), "a\nbx\r\nyz\r\n");
}

void TestMemoEdit::editsKeepEveryLineBreak_data()
{
    QTest::addColumn<int>("at"); // where the edit is made in the text

    QTest::newRow("at the start") << 0;
    QTest::newRow("after a CRLF") << 3;
    QTest::newRow("inside a line") << 7;
    QTest::newRow("before a paragraph separator") << MixedBreaks().indexOf(QChar(0x2029));
    QTest::newRow("at the end") << int(MixedBreaks().size());
}

void TestMemoEdit::editsKeepEveryLineBreak()
{
    QFETCH(int, at);

    const QString text = MixedBreaks();
    memo_->SetText(text);
    QTextCursor cursor(memo_->document());
    cursor.setPosition(PositionOf(text, at));
    memo_->setTextCursor(cursor);

    // A letter typed and erased again: not a break of the text changes.
    QTest::keyClick(memo_.get(), Qt::Key_Q);
    QCOMPARE(memo_->Text(), QString(text).insert(at, u'q'));
    QTest::keyClick(memo_.get(), Qt::Key_Backspace);
    QCOMPARE(memo_->Text(), text);

    // Enter takes the pane's style (CRLF, from the first break) and nothing else changes.
    QTest::keyClick(memo_.get(), Qt::Key_Return);
    const QString entered = QString(text).insert(at, "\r\n");
    QCOMPARE(memo_->Text(), entered);
    memo_->undo();
    QCOMPARE(memo_->Text(), text);
    memo_->redo();
    QCOMPARE(memo_->Text(), entered);

    // All of it copied: what the pane gives back.
    QTest::keyClick(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), entered);
}

void TestMemoEdit::partsKeepTheirLineBreaks_data()
{
    QTest::addColumn<int>("from"); // a part of the text
    QTest::addColumn<int>("to");

    const int size = int(MixedBreaks().size());
    QTest::newRow("all but the last character") << 0 << size - 1;
    QTest::newRow("all but the first character") << 1 << size;
    QTest::newRow("from inside a CRLF line to the end") << 1 << size;
    QTest::newRow("across the lone CR and the separator") << 5 << size - 2;
}

void TestMemoEdit::partsKeepTheirLineBreaks()
{
    QFETCH(int, from);
    QFETCH(int, to);

    const QString text = MixedBreaks();
    const QString part = text.mid(from, to - from);
    memo_->SetText(text);
    QTextCursor cursor(memo_->document());
    cursor.setPosition(PositionOf(text, from));
    cursor.setPosition(PositionOf(text, to), QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);

    // Cut, and pasted back where it was.
    QTest::keyClick(memo_.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);
    QCOMPARE(memo_->Text(), QString(text).remove(from, to - from));
    QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo_->Text(), text);

    // Pasted again into a pane that holds text, and both undone.
    QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo_->Text(), QString(text).insert(to, part));
    memo_->undo();
    memo_->undo();
    QCOMPARE(memo_->Text(), QString(text).remove(from, to - from));
    memo_->redo();
    QCOMPARE(memo_->Text(), text);
}

void TestMemoEdit::dropIntoTextKeepsEveryBreak()
{
    memo_->SetText("ab");
    const QString text = MixedBreaks();
    QMimeData data;
    data.setText(text);
    // Dropped between a and b, as a drag from another program would.
    QTextCursor cursor(memo_->document());
    cursor.setPosition(1);
    const QPoint between = memo_->cursorRect(cursor).center();
    QDragEnterEvent enter(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo_->viewport(), &enter);
    QDropEvent drop(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo_->viewport(), &drop);
    QCOMPARE(memo_->Text(), "a" + text + "b");
}

void TestMemoEdit::copyCarriesTheSameText()
{
    const QString text = "a\rb\r\n" + nbsp + "c\r\n";
    memo_->SetText(text);
    memo_->selectAll();
    memo_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // Part of it: the pane's line breaks, the no-break space kept.
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(2);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), "b\r\n" + nbsp + "c\r\n");
}

void TestMemoEdit::fillsInStagesExactly()
{
    const QString text = ManyLines(600 * 1000) + QChar(0xd800) + QString::fromLatin1("\0", 1);
    memo_->SetText(text);
    // The first screenful is there at once, the rest comes from the event loop.
    QVERIFY(memo_->Filling());
    QVERIFY(memo_->document()->blockCount() > 20);
    QCOMPARE(memo_->Text(), text);
    QTRY_VERIFY(!memo_->Filling());
    QCOMPARE(memo_->document()->blockCount(), text.count("\r\n") + 1);
    // The scroll bar reaches every line, though the pieces went in quietly below the view.
    QScrollBar *bar = memo_->verticalScrollBar();
    QVERIFY(bar->maximum() > memo_->document()->blockCount() - 100);
    bar->setValue(bar->maximum());
    QTRY_COMPARE(memo_->cursorForPosition(memo_->viewport()->rect().bottomLeft()).block(),
                 memo_->document()->lastBlock());
    // Nothing of it can be undone, and an edit reads the whole document back.
    QVERIFY(!memo_->document()->isUndoAvailable());
    memo_->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo_.get(), "z");
    QCOMPARE(memo_->Text(), text + "z");
}

void TestMemoEdit::newTextDropsTheRunningFill()
{
    const QString first = ManyLines(500 * 1000, "\n");
    const QString second = ManyLines(300 * 1000).replace("line", "row");
    memo_->SetText(first);
    QVERIFY(memo_->Filling());
    QTest::qWait(1); // a turn or so of the first fill
    memo_->SetText(second);
    QCOMPARE(memo_->Text(), second);
    QTRY_VERIFY(!memo_->Filling());
    // The document holds the second text and nothing of the first.
    memo_->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo_.get(), "z");
    QCOMPARE(memo_->Text(), second + "z");

    // A small text ends a running fill at once.
    memo_->SetText(first);
    memo_->SetText("small");
    QVERIFY(!memo_->Filling());
    QCOMPARE(memo_->document()->toRawText(), "small");
}

void TestMemoEdit::typingIntoAFillingPane_data()
{
    QTest::addColumn<bool>("selectAllFirst");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("fillGoesOn");
    QTest::addColumn<QString>("expected"); // "<text>" stands for the whole text

    QTest::newRow("type at the start") << false << Qt::Key_X << true << "x<text>";
    QTest::newRow("Delete at the start") << false << Qt::Key_Delete << true << "<text minus first>";
    QTest::newRow("Backspace after the first line")
        << false << Qt::Key_Backspace << true << "<text without the first break>";
    QTest::newRow("Enter at the start") << false << Qt::Key_Return << true << "\r\n<text>";
    QTest::newRow("select all, then type") << true << Qt::Key_X << false << "x";
    QTest::newRow("select all, then Delete") << true << Qt::Key_Delete << false << "";
}

void TestMemoEdit::typingIntoAFillingPane()
{
    QFETCH(bool, selectAllFirst);
    QFETCH(Qt::Key, key);
    QFETCH(bool, fillGoesOn);
    QFETCH(QString, expected);

    const QString text = ManyLines(800 * 1000);
    memo_->SetText(text);
    QVERIFY(memo_->Filling());
    if (key == Qt::Key_Backspace)
        memo_->moveCursor(QTextCursor::Down);
    if (selectAllFirst)
        QTest::keyClick(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    // Moving around and selecting leave the fill running.
    QVERIFY(memo_->Filling());
    QTest::keyClick(memo_.get(), key);
    // The key took effect at once; the fill goes on behind it, or ends with what it replaced.
    QCOMPARE(memo_->Filling(), fillGoesOn);
    expected.replace("<text>", text)
        .replace("<text minus first>", text.mid(1))
        .replace("<text without the first break>", QString(text).remove(text.indexOf("\r\n"), 2));
    QCOMPARE(memo_->Text(), expected);
    expected.insert(IndexAt(expected, memo_->textCursor().position()), "yz");
    QTest::keyClicks(memo_.get(), "yz");
    QCOMPARE(memo_->Text(), expected);
    QTRY_VERIFY(!memo_->Filling());
    QCOMPARE(memo_->Text(), expected);
    // Read from the document alone now.
    memo_->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo_.get(), "!");
    QCOMPARE(memo_->Text(), expected + "!");
}

void TestMemoEdit::largePasteIntoText_data()
{
    QTest::addColumn<int>("from"); // what is selected when the text is pasted
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("typeMeanwhile"); // a letter typed at the start while it goes in

    QTest::newRow("at the cursor") << 3 << 3 << false;
    QTest::newRow("over a selection across a break") << 2 << 6 << false;
    QTest::newRow("at the end") << 8 << 8 << false;
    QTest::newRow("at the cursor, typing meanwhile") << 3 << 3 << true;
    QTest::newRow("over a selection, typing meanwhile") << 2 << 6 << true;
}

void TestMemoEdit::largePasteIntoText()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, typeMeanwhile);

    const QString before = "abc\ndef\r\n"; // 8 positions: a line feed and a CRLF
    memo_->SetText(before);
    QTextCursor cursor(memo_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    const QString pasted = ManyLines(700 * 1000, "\n") + "\rend";
    QGuiApplication::clipboard()->setText(pasted);
    const auto index = [&](int position) {
        return position + (position > 7 ? 1 : 0);
    };
    QString expected = QString(before).replace(index(from), index(to) - index(from), pasted);

    QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
    // In stages, and exact at every moment.
    QVERIFY(memo_->Filling());
    QCOMPARE(memo_->Text(), expected);
    QTest::qWait(5);
    QCOMPARE(memo_->Text(), expected);
    if (typeMeanwhile) {
        memo_->setTextCursor(QTextCursor(memo_->document()));
        QTest::keyClick(memo_.get(), Qt::Key_Q);
        QVERIFY(memo_->Filling());
        expected.prepend(u'q');
        QCOMPARE(memo_->Text(), expected);
    }
    QTRY_VERIFY(!memo_->Filling());
    QCOMPARE(memo_->Text(), expected);

    if (typeMeanwhile) {
        // The letter split the paste's edit, but undo still leads back to where it started.
        while (memo_->document()->isUndoAvailable())
            memo_->undo();
        QCOMPARE(memo_->Text(), before);
        return;
    }
    // Undo takes the paste back whole, redo puts it in again.
    memo_->undo();
    QCOMPARE(memo_->Text(), before);
    memo_->redo();
    QCOMPARE(memo_->Text(), expected);
}

void TestMemoEdit::copyBeforeTheFillEnds()
{
    const QString text = ManyLines(800 * 1000);
    memo_->SetText(text);
    QTest::keyClick(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(memo_->Filling());
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // The first lines alone, copied while the rest still fills.
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    memo_->setTextCursor(cursor);
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(memo_->Filling());
    QCOMPARE(QGuiApplication::clipboard()->text(), text.left(text.indexOf("line 2 ")));
}

void TestMemoEdit::longLinesBreakForDisplayOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");

    const qsizetype max = DisplayLines::MaxLength;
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

void TestMemoEdit::longLinesBreakForDisplayOnly()
{
    QFETCH(QString, text);
    QFETCH(int, blocks);

    memo_->SetText(text);
    QTRY_VERIFY(!memo_->Filling());
    QCOMPARE(memo_->document()->blockCount(), blocks);
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.length() - 1 <= DisplayLines::MaxLength);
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

void TestMemoEdit::editsNextToADisplayBreak_data()
{
    QTest::addColumn<int>("block"); // where the cursor goes: block and column
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("at");           // what happens to the true line: at this index,
    QTest::addColumn<int>("removed");      // this many characters go,
    QTest::addColumn<QString>("inserted"); // and this comes in

    const int max = int(DisplayLines::MaxLength);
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

void TestMemoEdit::editsNextToADisplayBreak()
{
    QFETCH(int, block);
    QFETCH(int, column);
    QFETCH(Qt::Key, key);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    const QString line = LongLine(3 * DisplayLines::MaxLength - 10);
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

void TestMemoEdit::pastedLongLineReadsBackExact()
{
    memo_->SetText("a\r\nb");
    const QString line = LongLine(2 * DisplayLines::MaxLength + 3);
    QGuiApplication::clipboard()->setText("[" + line + "\r\n" + line + "]");
    QTextCursor cursor(memo_->document());
    cursor.setPosition(1);
    memo_->setTextCursor(cursor);
    QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
    const QString expected = "a[" + line + "\r\n" + line + "]\r\nb";
    QCOMPARE(memo_->Text(), expected);
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next())
        QVERIFY(block.length() - 1 <= DisplayLines::MaxLength);

    // A copy of a part across a display break is the unbroken part.
    cursor.setPosition(3);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected.mid(3));
    memo_->undo();
    QCOMPARE(memo_->Text(), "a\r\nb");
}

void TestMemoEdit::keysMoveOverDisplayBreaks_data()
{
    QTest::addColumn<int>("start"); // the cursor's index in the line
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<int>("end");    // where the cursor is after the key, in the line
    QTest::addColumn<int>("anchor"); // and the selection's other end

    const int max = int(DisplayLines::MaxLength);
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

void TestMemoEdit::keysMoveOverDisplayBreaks()
{
    QFETCH(int, start);
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(int, end);
    QFETCH(int, anchor);

    const QString line = LongLine(3 * DisplayLines::MaxLength - 10);
    const QString text = "head\n" + line + "\ntail";
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap); // as the window's panes are
    memo_->SetText(text);
    // The index in the line of a document position in it: display breaks take a position.
    const QTextBlock first = memo_->document()->findBlockByNumber(1);
    const auto index = [&](int position) {
        const QTextBlock block = memo_->document()->findBlock(position);
        return int(position - block.position() +
                   (block.blockNumber() - first.blockNumber()) * DisplayLines::MaxLength);
    };
    QTextCursor cursor(memo_->document());
    const int max = int(DisplayLines::MaxLength);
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

void TestMemoEdit::altChordsTypeNothing_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");

    QTest::newRow("Alt+Q") << Qt::Key_Q << "q" << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    QTest::newRow("Alt+Shift+E") << Qt::Key_E << "E"
                                 << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)
                                 << "";
    QTest::newRow("Alt+1") << Qt::Key_1 << "1" << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    // AltGr: X11 sends the level-three character with no Alt (a group switch in some layouts),
    // Windows sends Ctrl+Alt.
    QTest::newRow("AltGr+Q on X11") << Qt::Key_At << "@" << Qt::KeyboardModifiers() << "@";
    QTest::newRow("AltGr as group switch")
        << Qt::Key_At << "@" << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@";
    QTest::newRow("AltGr as Ctrl+Alt")
        << Qt::Key_At << "@" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << "@";
    QTest::newRow("plain letter") << Qt::Key_Q << "q" << Qt::KeyboardModifiers() << "q";
    QTest::newRow("Shift+letter") << Qt::Key_E << "E" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << "E";
}

void TestMemoEdit::altChordsTypeNothing()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, keyText);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);

    memo_->SetText("ab");
    memo_->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, memo_.get(), key, keyText, modifiers);
    QCOMPARE(memo_->Text(), "ab" + typed);

    // Text composed through the input method is typed as ever.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(memo_.get(), &composed);
    QCOMPARE(memo_->Text(), "ab" + typed + QStringLiteral("\u00e9"));
}

int RunMemoEditTests(int argc, char **argv)
{
    TestMemoEdit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memoedit.moc"
