// Long lines show broken into display lines for display only: they read back, copy and edit as
// the one line they are, and the keyboard moves over them as over one line.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QtTest>

using namespace PaneTexts;

class TestPaneDisplayLines : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void longLinesBreakForDisplayOnly_data();
    void longLinesBreakForDisplayOnly();
    void editsNextToADisplayBreak_data();
    void editsNextToADisplayBreak();
    void pastedLongLineReadsBackExact();
    void keysMoveOverDisplayBreaks_data();
    void keysMoveOverDisplayBreaks();
    void marksShowWhereTheDisplayBrokeALine_data();
    void marksShowWhereTheDisplayBrokeALine();

private:
    std::unique_ptr<PaneEdit> pane_;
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

    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->document()->blockCount(), blocks);
    for (QTextBlock block = pane_->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.length() - 1 <= PaneDisplayLines::MaxLength);
        QVERIFY(block.text().isEmpty() || !block.text().front().isLowSurrogate());
    }
    QCOMPARE(pane_->Text(), text);
    pane_->selectAll();
    pane_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // An edit elsewhere: the long line still reads back unbroken.
    pane_->moveCursor(QTextCursor::Start);
    QTest::keyClicks(pane_.get(), "<");
    QCOMPARE(pane_->Text(), "<" + text);
    pane_->undo();
    QCOMPARE(pane_->Text(), text);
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
    pane_->SetText(text);
    QCOMPARE(pane_->document()->blockCount(), 5);
    QTextCursor cursor(pane_->document());
    cursor.setPosition(Position(pane_->document()->findBlockByNumber(1 + block), column));
    pane_->setTextCursor(cursor);
    QTest::keyClick(pane_.get(), key);
    const QString expected = "head\r\n" + QString(line).replace(at, removed, inserted) + "\r\ntail";
    QCOMPARE(pane_->Text(), expected);

    // Undo and redo keep where the display broke the line.
    pane_->undo();
    QCOMPARE(pane_->Text(), text);
    pane_->redo();
    QCOMPARE(pane_->Text(), expected);

    // Typing goes on from where the cursor is, still exact.
    QTest::keyClicks(pane_.get(), "yz");
    const int typedAt = at + int(inserted.size());
    QCOMPARE(pane_->Text(), "head\r\n" +
                                QString(line).replace(at, removed, inserted).insert(typedAt, "yz") +
                                "\r\ntail");
}

void TestPaneDisplayLines::pastedLongLineReadsBackExact()
{
    pane_->SetText("a\r\nb");
    const QString line = LongLine(2 * PaneDisplayLines::MaxLength + 3);
    QGuiApplication::clipboard()->setText("[" + line + "\r\n" + line + "]");
    QTextCursor cursor(pane_->document());
    cursor.setPosition(1);
    pane_->setTextCursor(cursor);
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    const QString expected = "a[" + line + "\r\n" + line + "]\r\nb";
    QCOMPARE(pane_->Text(), expected);
    for (QTextBlock block = pane_->document()->begin(); block.isValid(); block = block.next())
        QVERIFY(block.length() - 1 <= PaneDisplayLines::MaxLength);

    // A copy of a part across a display break is the unbroken part.
    cursor.setPosition(3);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    pane_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected.mid(3));
    pane_->undo();
    QCOMPARE(pane_->Text(), "a\r\nb");
}

void TestPaneDisplayLines::keysMoveOverDisplayBreaks_data()
{
    QTest::addColumn<int>("start"); // the cursor's index in the line
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<int>("end");    // where the cursor is after the key, in the line
    QTest::addColumn<int>("anchor"); // and the selection's other end
    QTest::addColumn<bool>("ours");  // the display lines move it, not Qt

    const int max = int(PaneDisplayLines::MaxLength);
    const int length = 3 * max - 10;
    QTest::newRow("End from the first display line")
        << 5 << QKeySequence::MoveToEndOfLine << length << length << true;
    QTest::newRow("End from the last display line")
        << 2 * max + 3 << QKeySequence::MoveToEndOfLine << length << length << true;
    QTest::newRow("Home from the last display line")
        << 2 * max + 3 << QKeySequence::MoveToStartOfLine << 0 << 0 << true;
    QTest::newRow("Shift+End selects to the end of the line")
        << max - 2 << QKeySequence::SelectEndOfLine << length << max - 2 << true;
    QTest::newRow("Shift+Home selects to its start")
        << max + 2 << QKeySequence::SelectStartOfLine << 0 << max + 2 << true;
    QTest::newRow("Right steps over a break")
        << max << QKeySequence::MoveToNextChar << max + 1 << max + 1 << true;
    QTest::newRow("Left steps over a break")
        << max + 1 << QKeySequence::MoveToPreviousChar << max << max << false;
    QTest::newRow("Left onto a break")
        << max << QKeySequence::MoveToPreviousChar << max - 1 << max - 1 << false;
    QTest::newRow("Shift+Right over a break")
        << max << QKeySequence::SelectNextChar << max + 1 << max << true;
    QTest::newRow("Shift+Left over a break")
        << max + 1 << QKeySequence::SelectPreviousChar << max << max + 1 << false;
}

void TestPaneDisplayLines::keysMoveOverDisplayBreaks()
{
    QFETCH(int, start);
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(int, end);
    QFETCH(int, anchor);
    QFETCH(bool, ours);

    const QString line = LongLine(3 * PaneDisplayLines::MaxLength - 10);
    const QString text = "head\n" + line + "\ntail";
    pane_->setLineWrapMode(QPlainTextEdit::NoWrap); // as the window's panes are
    pane_->SetText(text);
    // The index in the line of a document position in it: display breaks take a position.
    const QTextBlock first = pane_->document()->findBlockByNumber(1);
    const auto index = [&](int position) {
        const QTextBlock block = pane_->document()->findBlock(position);
        return int(position - block.position() +
                   (block.blockNumber() - first.blockNumber()) * PaneDisplayLines::MaxLength);
    };
    QTextCursor cursor(pane_->document());
    const int max = int(PaneDisplayLines::MaxLength);
    // The start at the end of a display line, where there is a choice (not at the next start).
    cursor.setPosition(first.position() + start + start / max -
                       (start % max == 0 && start ? 1 : 0));
    pane_->setTextCursor(cursor);
    QCOMPARE(index(pane_->textCursor().position()), start);

    // The display lines move the cursor so for the key, or leave it to Qt.
    const QKeySequence sequence(key);
    const QKeyEvent event(QEvent::KeyPress, sequence[0].key(), sequence[0].keyboardModifiers());
    QTextCursor moved = cursor;
    QCOMPARE(PaneDisplayLines::MoveOver(moved, event), ours);
    QCOMPARE(index(moved.position()), ours ? end : start);
    QCOMPARE(index(moved.anchor()), ours ? anchor : start);
    // And so does the pane.
    QTest::keyClick(pane_.get(), Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
    QCOMPARE(index(pane_->textCursor().position()), end);
    QCOMPARE(index(pane_->textCursor().anchor()), anchor);
    // What is selected is that part of the line.
    if (end != anchor) {
        QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 line.mid(std::min(end, anchor), std::abs(end - anchor)));
    }
}

void TestPaneDisplayLines::marksShowWhereTheDisplayBrokeALine_data()
{
    QTest::addColumn<int>("first");        // the block painting starts with
    QTest::addColumn<bool>("aboveBottom"); // the continued display line is above the bottom
    QTest::addColumn<bool>("marked");

    QTest::newRow("from the first line") << 0 << true << true;
    QTest::newRow("below the bottom") << 0 << false << false;
    QTest::newRow("from the continued display line") << 1 << true << true;
    QTest::newRow("from the line that continues it") << 2 << true << false;
}

void TestPaneDisplayLines::marksShowWhereTheDisplayBrokeALine()
{
    QFETCH(int, first);
    QFETCH(bool, aboveBottom);
    QFETCH(bool, marked);

    // Blocks: "ab", a display line, the rest of its line, "cd".
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    QTextCursor cursor(&document);
    PaneDisplayLines::Inserter(cursor).Insert(
        cursor, "ab\n" + LongLine(PaneDisplayLines::MaxLength + 5) + "\ncd");
    QCOMPARE(document.blockCount(), 4);
    const QTextBlock start = document.findBlockByNumber(first);
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const auto top = [&](int number) {
        qreal y = 0;
        for (QTextBlock block = start; block.isValid() && block.blockNumber() < number;
             block = block.next())
            y += layout->blockBoundingRect(block).height();
        return y;
    };
    const QTextBlock continued = document.findBlockByNumber(1);
    const QRectF box = layout->blockBoundingRect(continued);
    const qreal end = continued.layout()->lineAt(0).naturalTextWidth();

    QImage image(int(box.width() + 100), int(top(4) + 10), QImage::Format_RGB32);
    image.fill(Qt::white);
    const qreal bottom = aboveBottom ? image.height() : top(1) - 1;
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        PaneDisplayLines::PaintBreaks(painter, start, QPointF(0, 0), bottom);
    }
    // Only the marks are painted: anything dark is one.
    QRect dark;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                dark |= QRect(x, y, 1, 1);
    QCOMPARE(!dark.isEmpty(), marked);
    if (marked) {
        // Just after the end of the continued display line, on its line.
        QVERIFY2(dark.left() > end && dark.right() < end + 50, qPrintable(QString::number(end)));
        QVERIFY(dark.top() >= top(1) && dark.bottom() <= top(1) + box.height());
    }
}

PALVERN_REGISTER_TEST(TestPaneDisplayLines)

#include "tst_panedisplaylines.moc"
