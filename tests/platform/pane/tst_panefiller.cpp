// A pane fills large texts in stages, exact at every moment: put into an empty pane, pasted into
// text, and edited by the user while the fill goes on.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"
#include "platform/pane/PaneText.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QScrollBar>
#include <QtTest>

#include <limits>
#include <optional>

using namespace PaneTexts;

class TestPaneFiller : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void fillsInStagesExactly();
    void newTextDropsTheRunningFill();
    void typingIntoAFillingPane_data();
    void typingIntoAFillingPane();
    void largePasteIntoText_data();
    void largePasteIntoText();
    void copyBeforeTheFillEnds();
    void largePasteIntoAnEmptyPane();
    void progressCountsCharacters_data();
    void progressCountsCharacters();
    void copyOfAFillingTextShowsTheBusyCursor();

private:
    std::unique_ptr<PaneEdit> pane_;
};

void TestPaneFiller::fillsInStagesExactly()
{
    const QString text = ManyLines(600 * 1000) + QChar(0xd800) + QString::fromLatin1("\0", 1);
    pane_->SetText(text);
    // The first screenful is there at once, the rest comes from the event loop.
    QVERIFY(pane_->Filling());
    QVERIFY(pane_->document()->blockCount() > 20);
    QCOMPARE(pane_->Text(), text);
    // Undo has nothing to take back from a text the pane was given: the fill goes on.
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QCOMPARE(pane_->Text(), text);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->document()->blockCount(), text.count("\r\n") + 1);
    // The scroll bar reaches every line, though the pieces went in quietly below the view.
    QScrollBar *bar = pane_->verticalScrollBar();
    QVERIFY(bar->maximum() > pane_->document()->blockCount() - 100);
    bar->setValue(bar->maximum());
    QTRY_COMPARE(pane_->cursorForPosition(pane_->viewport()->rect().bottomLeft()).block(),
                 pane_->document()->lastBlock());
    // Nothing of it can be undone, and an edit reads the whole document back.
    QVERIFY(!pane_->document()->isUndoAvailable());
    pane_->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane_.get(), "z");
    QCOMPARE(pane_->Text(), text + "z");
}

void TestPaneFiller::newTextDropsTheRunningFill()
{
    const QString first = ManyLines(500 * 1000, "\n");
    const QString second = ManyLines(300 * 1000).replace("line", "row");
    pane_->SetText(first);
    QVERIFY(pane_->Filling());
    QTest::qWait(1); // a turn or so of the first fill
    pane_->SetText(second);
    QCOMPARE(pane_->Text(), second);
    QTRY_VERIFY(!pane_->Filling());
    // The document holds the second text and nothing of the first.
    pane_->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane_.get(), "z");
    QCOMPARE(pane_->Text(), second + "z");

    // A small text ends a running fill at once.
    pane_->SetText(first);
    pane_->SetText("small");
    QVERIFY(!pane_->Filling());
    QCOMPARE(pane_->document()->toRawText(), "small");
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
    pane_->SetText(text);
    QVERIFY(pane_->Filling());
    if (key == Qt::Key_Backspace)
        pane_->moveCursor(QTextCursor::Down);
    if (selectAllFirst)
        QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    // Moving around and selecting leave the fill running.
    QVERIFY(pane_->Filling());
    QTest::keyClick(pane_.get(), key);
    // The key took effect at once; the fill goes on behind it, or ends with what it replaced.
    QCOMPARE(pane_->Filling(), fillGoesOn);
    expected.replace("<text>", text)
        .replace("<text minus first>", text.mid(1))
        .replace("<text without the first break>", QString(text).remove(text.indexOf("\r\n"), 2));
    QCOMPARE(pane_->Text(), expected);
    expected.insert(IndexAt(expected, pane_->textCursor().position()), "yz");
    QTest::keyClicks(pane_.get(), "yz");
    QCOMPARE(pane_->Text(), expected);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), expected);
    // Read from the document alone now.
    pane_->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane_.get(), "!");
    QCOMPARE(pane_->Text(), expected + "!");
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
    // The removal of the selection and the paste are one edit to undo.
    QTest::newRow("over a selection of a large text") << 2 << 6 << false << 100 * 1000;
}

void TestPaneFiller::largePasteIntoText()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, typeMeanwhile);
    QFETCH(int, moreLines);

    // 8 positions: a line feed and a CRLF
    const QString before = "abc\ndef\r\n" + ManyLines(moreLines);
    pane_->SetText(before);
    QTRY_VERIFY(!pane_->Filling());
    QTextCursor cursor(pane_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    const QString pasted = ManyLines(700 * 1000, "\n") + "\rend";
    QGuiApplication::clipboard()->setText(pasted);
    const auto index = [&](int position) {
        return position + (position > 7 ? 1 : 0);
    };
    QString expected = QString(before).replace(index(from), index(to) - index(from), pasted);

    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    // In stages, and exact at every moment.
    QVERIFY(pane_->Filling());
    QCOMPARE(pane_->Text(), expected);
    QTest::qWait(5);
    QCOMPARE(pane_->Text(), expected);
    if (typeMeanwhile) {
        // The paste goes in whole first, with the busy cursor, then the letter.
        pane_->setTextCursor(QTextCursor(pane_->document()));
        std::optional<Qt::CursorShape> shape;
        const auto seen = connect(pane_->document(), &QTextDocument::contentsChanged, [&] {
            if (!shape)
                shape = CursorShapeNow();
        });
        QTest::keyClick(pane_.get(), Qt::Key_Q);
        disconnect(seen);
        QCOMPARE(shape, std::optional(Qt::WaitCursor));
        QVERIFY(!pane_->Filling());
        expected.prepend(u'q');
        QCOMPARE(pane_->Text(), expected);
    }
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), expected);
    // The caret after the pasted text shows.
    if (!typeMeanwhile)
        QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));

    // What was typed while the paste went in is an edit of its own: the first undo takes back
    // that alone, the next the paste, whole; redo puts them in again.
    if (typeMeanwhile) {
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pane_->Text(), expected.mid(1));
    }
    // Undo of a paste into a large text goes in pieces from the event loop, the window free
    // meanwhile: no busy cursor; the pane reads as the whole undo leaves it.
    std::optional<Qt::CursorShape> shape;
    const auto seen = connect(pane_->document(), &QTextDocument::contentsChanged, [&] {
        if (!shape)
            shape = CursorShapeNow();
    });
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    disconnect(seen);
    if (moreLines > 0)
        QCOMPARE(shape, std::optional(Qt::ArrowCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(pane_->Text(), before);
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    if (typeMeanwhile) {
        QCOMPARE(pane_->Text(), expected.mid(1));
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(pane_->Text(), expected);
}

void TestPaneFiller::copyBeforeTheFillEnds()
{
    const QString text = ManyLines(800 * 1000);
    pane_->SetText(text);
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // The first lines alone, copied while the rest still fills.
    QTextCursor cursor(pane_->document());
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    pane_->setTextCursor(cursor);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QCOMPARE(QGuiApplication::clipboard()->text(), text.left(text.indexOf("line 2 ")));
}

void TestPaneFiller::largePasteIntoAnEmptyPane()
{
    const QString pasted = ManyLines(700 * 1000);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QTRY_VERIFY(!pane_->Filling());
    // The caret after the pasted text, and the view with it, as after any paste.
    QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));
    QTest::keyClicks(pane_.get(), "z");
    QCOMPARE(pane_->Text(), pasted + "z");
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), pasted);
}

void TestPaneFiller::progressCountsCharacters_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");

    // A surrogate pair is one character, also the text's very first one.
    const QString face = QString::fromUtf8("\U0001F600");
    const QString faces = face + ManyLines(300 * 1000) + (face + "\r\n").repeated(1000) + face;
    QTest::newRow("given, a face first") << "given" << faces;
    QTest::newRow("pasted into the empty pane, a face first") << "pasted" << faces;
    QTest::newRow("pasted into text, a face first") << "pasted into text" << faces;
}

void TestPaneFiller::progressCountsCharacters()
{
    QFETCH(QString, how);
    QFETCH(QString, text);

    const qsizetype characters = text.size() - text.count(QChar(0xd83d));
    QList<qsizetype> counted;
    connect(pane_.get(), &PaneEdit::FillProgressed, this,
            [&](qsizetype, qsizetype, qsizetype count) { counted << count; });
    if (how == "given") {
        pane_->SetText(text);
    } else {
        if (how == "pasted into text")
            pane_->SetText(ManyLines(100 * 1000));
        QTRY_VERIFY(!pane_->Filling());
        counted.clear();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    }
    QTRY_VERIFY(!pane_->Filling());
    QVERIFY(!counted.isEmpty());
    for (const qsizetype count : counted)
        QCOMPARE(count, characters);
}

// A text that tells the cursor shape at the moment the rest of it is asked for.
class WatchedText : public PaneText
{
public:
    explicit WatchedText(QString text)
        : text_(std::move(text))
    {}

    qsizetype MakeUpTo(qsizetype units) override
    {
        if (units == std::numeric_limits<qsizetype>::max() && !shape)
            shape = CursorShapeNow();
        return text_.size();
    }
    QStringView Made() const override { return text_; }
    bool Complete() const override { return true; }
    qsizetype SizeHint() const override { return text_.size(); }
    qsizetype Characters() override { return text_.size(); }

    std::optional<Qt::CursorShape> shape;

protected:
    QString WholeMade() override { return text_; }

private:
    const QString text_;
};

void TestPaneFiller::copyOfAFillingTextShowsTheBusyCursor()
{
    // Select All and copy while the text fills: the copy takes it whole, under the busy cursor.
    const QString text = ManyLines(800 * 1000);
    auto watched = std::make_shared<WatchedText>(text);
    pane_->SetText(watched);
    QVERIFY(pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QCOMPARE(watched->shape, std::optional(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

PALVERN_REGISTER_TEST(TestPaneFiller)

#include "tst_panefiller.moc"
