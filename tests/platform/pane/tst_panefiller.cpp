// A pane fills large texts in stages, exact at every moment: put into an empty pane, pasted into
// text, and edited by the user while the fill goes on.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QScrollBar>
#include <QtTest>

#include <optional>

using namespace PaneTexts;

class TestPaneFiller : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((memo_ = ShownPane())); }
    void cleanup() { memo_.reset(); }

    void fillsInStagesExactly();
    void newTextDropsTheRunningFill();
    void typingIntoAFillingPane_data();
    void typingIntoAFillingPane();
    void largePasteIntoText_data();
    void largePasteIntoText();
    void copyBeforeTheFillEnds();

private:
    std::unique_ptr<PaneEdit> memo_;
};

void TestPaneFiller::fillsInStagesExactly()
{
    const QString text = ManyLines(600 * 1000) + QChar(0xd800) + QString::fromLatin1("\0", 1);
    memo_->SetText(text);
    // The first screenful is there at once, the rest comes from the event loop.
    QVERIFY(memo_->Filling());
    QVERIFY(memo_->document()->blockCount() > 20);
    QCOMPARE(memo_->Text(), text);
    // Undo has nothing to take back from a text the pane was given: the fill goes on.
    QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(memo_->Filling());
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

void TestPaneFiller::newTextDropsTheRunningFill()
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

void TestPaneFiller::typingIntoAFillingPane_data()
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

void TestPaneFiller::typingIntoAFillingPane()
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

void TestPaneFiller::largePasteIntoText_data()
{
    QTest::addColumn<int>("from"); // what is selected when the text is pasted
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("typeMeanwhile"); // a letter typed at the start while it goes in
    QTest::addColumn<int>("moreLines");      // after the text's two lines

    QTest::newRow("at the cursor") << 3 << 3 << false << 0;
    QTest::newRow("over a selection across a break") << 2 << 6 << false << 0;
    QTest::newRow("at the end") << 8 << 8 << false << 0;
    QTest::newRow("at the cursor, typing meanwhile") << 3 << 3 << true << 0;
    QTest::newRow("over a selection, typing meanwhile") << 2 << 6 << true << 0;
    QTest::newRow("into a large text") << 3 << 3 << false << 100 * 1000;
}

void TestPaneFiller::largePasteIntoText()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, typeMeanwhile);
    QFETCH(int, moreLines);

    // 8 positions: a line feed and a CRLF
    const QString before = "abc\ndef\r\n" + ManyLines(moreLines);
    memo_->SetText(before);
    QTRY_VERIFY(!memo_->Filling());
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

    // Undo takes the paste back whole, with what was typed while it went in; redo puts them in
    // again. Where that takes a while (a paste into a large text), the busy cursor shows.
    std::optional<Qt::CursorShape> shape;
    const auto seen = connect(memo_->document(), &QTextDocument::contentsChanged, [&] {
        if (!shape)
            shape = CursorShapeNow();
    });
    QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
    disconnect(seen);
    if (moreLines > 0)
        QCOMPARE(shape, std::optional(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(memo_->Text(), before);
    QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(memo_->Text(), expected);
}

void TestPaneFiller::copyBeforeTheFillEnds()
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

PALVERN_REGISTER_TEST(TestPaneFiller)

#include "tst_panefiller.moc"
