// The text pane gives back exactly what was put into it, and after an edit writes its line
// breaks in the style of the text last put in; it fills large texts in stages and shows long
// lines broken for display only; Alt chords type nothing.

#include "platform/DisplayLines.h"
#include "platform/MemoEdit.h"
#include "tests/platform/PlatformTests.h"

#include <QClipboard>
#include <QMimeData>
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

    void fillsInStagesExactly();
    void newTextDropsTheRunningFill();
    void typingIntoAFillingPane_data();
    void typingIntoAFillingPane();
    void copyBeforeTheFillEnds();
    void longLinesBreakForDisplayOnly_data();
    void longLinesBreakForDisplayOnly();
    void editsNextToADisplayBreak_data();
    void editsNextToADisplayBreak();
    void pastedLongLineReadsBackExact();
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
                                                 << "\na\nb\nc";
    QTest::newRow("CRLF first, after an LF text") << "x\ny"
                                                  << "\r\na\nb"
                                                  << "\r\na\r\nb\r\nc";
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

    // Undoing the edit reads the document again, still in the same style.
    memo_->undo();
    memo_->undo();
    QCOMPARE(memo_->Text(),
             QString(text).replace("\r\n", "\n").replace("\n", memo_->UsesCrlf() ? "\r\n" : "\n"));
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
    QCOMPARE(memo_->Text(), "a\r\nbx\r\ny");

    // A pasted text without a line break keeps the style.
    QGuiApplication::clipboard()->setText("z");
    memo_->paste();
    QCOMPARE(memo_->Text(), "a\r\nbx\r\nyz");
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
    QTest::addColumn<QString>("expected"); // "<text>" stands for the whole text

    QTest::newRow("type at the start") << false << Qt::Key_X << "x<text>";
    QTest::newRow("Delete at the start") << false << Qt::Key_Delete << "<text minus first>";
    QTest::newRow("select all, then type") << true << Qt::Key_X << "x";
}

void TestMemoEdit::typingIntoAFillingPane()
{
    QFETCH(bool, selectAllFirst);
    QFETCH(Qt::Key, key);
    QFETCH(QString, expected);

    const QString text = ManyLines(800 * 1000);
    memo_->SetText(text);
    QVERIFY(memo_->Filling());
    if (selectAllFirst)
        QTest::keyClick(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    // Moving around and selecting leave the fill running.
    QVERIFY(memo_->Filling());
    QTest::keyClick(memo_.get(), key);
    QVERIFY(!memo_->Filling());
    expected.replace("<text>", text).replace("<text minus first>", text.mid(1));
    QCOMPARE(memo_->Text(), expected);
    QTest::qWait(20); // no piece of the fill lands later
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
