// Undo and redo of a large paste into a large text go in pieces from the event loop: exact after
// each step, with the caret where a single undo would leave it, and whatever the user does
// meanwhile acting on the pane as the whole step leaves it.

#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QtTest>

#include <functional>
#include <optional>

using namespace PaneTexts;

namespace {

// Every kind of line break and a line shown in display lines, then enough CRLF lines that a
// single undo of a paste into them would take a while.
QString LargeText()
{
    return MixedBreaks() + "\n" + LongLine(3000) + "\r\n" + ManyLines(600 * 1000);
}

QString Pasted(const QString &lineBreak = QStringLiteral("\n"))
{
    return ManyLines(1000 * 1000, lineBreak).replace("line", "pasted") + "\rend";
}

enum class Place { Start, Middle, End, OverSelection };

const QKeyCombination UndoKey(Qt::ControlModifier, Qt::Key_Z);
const QKeyCombination RedoKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);

} // namespace

class TestPaneStagedUndo : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void undoAndRedoInPieces_data();
    void undoAndRedoInPieces();
    void actionsDuringTheUndoFinishItFirst_data();
    void actionsDuringTheUndoFinishItFirst();
    void editAfterTheUndoDropsTheRedo();
    void undoWhileThePasteGoesIn_data();
    void undoWhileThePasteGoesIn();

private:
    // Puts the large text in, types a letter at its start (an undo step of its own), selects by
    // place and pastes with Ctrl+V; returns the text the paste is to make.
    QString Paste(Place place, const QString &lineBreak = QStringLiteral("\n"), bool wait = true);
    void Press(QKeyCombination key)
    {
        QTest::keyClick(pane_.get(), key.key(), key.keyboardModifiers());
    }
    // The shape of the cursor when the document first changes in what act does.
    std::optional<Qt::CursorShape> ShapeWhile(const std::function<void()> &act);
    // Waits until the document is as long as it is once a step is over.
    bool WaitFor(int characters)
    {
        return QTest::qWaitFor([&] { return pane_->document()->characterCount() == characters; });
    }
    void CompareCaret(int anchor, int position)
    {
        QCOMPARE(pane_->textCursor().anchor(), anchor);
        QCOMPARE(pane_->textCursor().position(), position);
    }

    std::unique_ptr<PaneEdit> pane_;
    QString before_;       // the text before the paste, with the letter
    QString after_;        // and after it
    int beforeLength_ = 0; // the document's length before the paste
    int afterLength_ = 0;  // and after it
    int from_ = 0;         // the document positions the paste replaced
    int to_ = 0;
    int pastedLength_ = 0; // the pasted text's document length
};

QString TestPaneStagedUndo::Paste(Place place, const QString &lineBreak, bool wait)
{
    pane_->SetText(LargeText());
    if (!QTest::qWaitFor([&] { return !pane_->Filling(); }))
        return {};
    QTest::keyClick(pane_.get(), Qt::Key_A);
    before_ = pane_->Text();
    // Places among the CRLF lines, where each line break is one document position.
    const auto indexOf = [&](int line) {
        return int(before_.indexOf(QStringLiteral("line %1 ").arg(line)));
    };
    const int from = place == Place::Start ? 0
                     : place == Place::End ? int(before_.size())
                                           : indexOf(12000);
    const int to = place == Place::OverSelection ? indexOf(12300) + 3 : from;
    const int end = pane_->document()->characterCount() - 1;
    const auto positionOf = [&](int index) {
        const QString tail = before_.mid(index);
        return index == 0 ? 0 : end - int(tail.size() - tail.count(QStringLiteral("\r\n")));
    };
    from_ = positionOf(from);
    to_ = positionOf(to);
    QTextCursor cursor(pane_->document());
    cursor.setPosition(from_);
    cursor.setPosition(to_, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    beforeLength_ = pane_->document()->characterCount();
    const QString pasted = Pasted(lineBreak);
    pastedLength_ = PositionOf(pasted, int(pasted.size()));
    QGuiApplication::clipboard()->setText(pasted);
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_V));
    after_ = QString(before_).replace(from, to - from, pasted);
    if (!wait)
        return after_;
    if (!QTest::qWaitFor([&] { return !pane_->Filling(); }))
        return {};
    afterLength_ = pane_->document()->characterCount();
    return after_;
}

std::optional<Qt::CursorShape> TestPaneStagedUndo::ShapeWhile(const std::function<void()> &act)
{
    std::optional<Qt::CursorShape> shape;
    const auto seen = connect(pane_->document(), &QTextDocument::contentsChanged, [&] {
        if (!shape)
            shape = CursorShapeNow();
    });
    act();
    disconnect(seen);
    return shape;
}

void TestPaneStagedUndo::undoAndRedoInPieces_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QKeyCombination>("redo");
    QTest::addColumn<QString>("lineBreak"); // of the pasted lines

    const QString lf = QStringLiteral("\n");
    QTest::newRow("at the end") << Place::End << RedoKey << lf;
    QTest::newRow("in the middle") << Place::Middle << RedoKey << lf;
    QTest::newRow("at the start") << Place::Start << RedoKey << lf;
    // The removal of the selection is part of the step.
    QTest::newRow("over a selection") << Place::OverSelection << RedoKey << lf;
    QTest::newRow("at the end, Ctrl+Y")
        << Place::End << QKeyCombination(Qt::ControlModifier, Qt::Key_Y) << lf;
    // The pieces end after line breaks: never between the CR and the LF.
    QTest::newRow("CRLF lines in the middle") << Place::Middle << RedoKey << QStringLiteral("\r\n");
}

void TestPaneStagedUndo::undoAndRedoInPieces()
{
    QFETCH(Place, place);
    QFETCH(QKeyCombination, redo);
    QFETCH(QString, lineBreak);

    const QString after = Paste(place, lineBreak);
    QCOMPARE(pane_->Text(), after);
    QVERIFY(pane_->CanUndo());
    QVERIFY(!pane_->CanRedo());
    const int pastedEnd = from_ + pastedLength_;
    CompareCaret(pastedEnd, pastedEnd);

    // Undo goes on from the event loop, the window free: no busy cursor. Once it is over, the
    // text is as before and the caret where Qt's single undo leaves it: after what the paste
    // had removed.
    QCOMPARE(ShapeWhile([&] { Press(UndoKey); }), std::optional(Qt::ArrowCursor));
    QVERIFY(pane_->document()->characterCount() != beforeLength_);
    QVERIFY(WaitFor(beforeLength_));
    CompareCaret(to_, to_);
    QCOMPARE(pane_->Text(), before_);
    QVERIFY(pane_->CanUndo()); // the letter
    QVERIFY(pane_->CanRedo());

    // Redo the same way, the caret after the paste again.
    QCOMPARE(ShapeWhile([&] { Press(redo); }), std::optional(Qt::ArrowCursor));
    QVERIFY(pane_->document()->characterCount() != afterLength_);
    QVERIFY(WaitFor(afterLength_));
    CompareCaret(pastedEnd, pastedEnd);
    QCOMPARE(pane_->Text(), after);
    QVERIFY(!pane_->CanRedo());

    // Undo again, read at once; then the letter, and both back.
    Press(UndoKey);
    QCOMPARE(pane_->Text(), before_);
    CompareCaret(to_, to_);
    Press(UndoKey);
    QCOMPARE(pane_->Text(), LargeText());
    QVERIFY(!pane_->CanUndo());
    Press(redo);
    Press(redo);
    QCOMPARE(pane_->Text(), after);
    CompareCaret(pastedEnd, pastedEnd);
    QVERIFY(!pane_->CanRedo());
}

void TestPaneStagedUndo::actionsDuringTheUndoFinishItFirst_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("type a letter") << "letter";
    QTest::newRow("undo again") << "undo";
    QTest::newRow("redo") << "redo";
    QTest::newRow("select all and copy") << "copy";
    QTest::newRow("ask for undo and redo") << "ask";
    QTest::newRow("a click") << "click";
    QTest::newRow("a new text") << "new text";
}

void TestPaneStagedUndo::actionsDuringTheUndoFinishItFirst()
{
    QFETCH(QString, action);

    const QString after = Paste(Place::OverSelection);
    QCOMPARE(pane_->Text(), after);
    Press(UndoKey);
    QVERIFY(pane_->document()->characterCount() != beforeLength_);
    // What is done now acts on the pane as the whole undo leaves it: the rest goes in first,
    // with the busy cursor.
    const int caret = before_.indexOf(QStringLiteral("line 12300 ")) + 3;
    if (action == "letter") {
        QCOMPARE(ShapeWhile([&] { QTest::keyClick(pane_.get(), Qt::Key_Q); }),
                 std::optional(Qt::WaitCursor));
        QCOMPARE(pane_->Text(), QString(before_).insert(caret, u'q'));
        // The letter is a step of its own, and the paste is no longer there to redo.
        Press(UndoKey);
        QCOMPARE(pane_->Text(), before_);
        Press(UndoKey);
        QCOMPARE(pane_->Text(), LargeText());
        Press(RedoKey);
        Press(RedoKey);
        QCOMPARE(pane_->Text(), QString(before_).insert(caret, u'q'));
        QVERIFY(!pane_->CanRedo());
    } else if (action == "undo") {
        QCOMPARE(ShapeWhile([&] { Press(UndoKey); }), std::optional(Qt::WaitCursor));
        QCOMPARE(pane_->Text(), LargeText());
        QVERIFY(!pane_->CanUndo());
        Press(RedoKey);
        QCOMPARE(pane_->Text(), before_);
    } else if (action == "redo") {
        QCOMPARE(ShapeWhile([&] { Press(RedoKey); }), std::optional(Qt::WaitCursor));
        QVERIFY(WaitFor(afterLength_));
        QCOMPARE(pane_->Text(), after);
    } else if (action == "copy") {
        QCOMPARE(ShapeWhile([&] { Press(QKeyCombination(Qt::ControlModifier, Qt::Key_A)); }),
                 std::optional(Qt::WaitCursor));
        Press(QKeyCombination(Qt::ControlModifier, Qt::Key_C));
        QCOMPARE(QGuiApplication::clipboard()->text(), before_);
    } else if (action == "ask") {
        // The menu's undo and redo stand as after the whole undo.
        QVERIFY(pane_->CanUndo());
        QVERIFY(pane_->CanRedo());
        QCOMPARE(pane_->document()->characterCount(), beforeLength_);
    } else if (action == "click") {
        // The click lands in the text as the undo leaves it, where the user clicked.
        const QPoint at = pane_->viewport()->rect().center();
        QCOMPARE(ShapeWhile([&] { QTest::mouseClick(pane_->viewport(), Qt::LeftButton, {}, at); }),
                 std::optional(Qt::WaitCursor));
        QCOMPARE(pane_->textCursor().position(), pane_->cursorForPosition(at).position());
        QCOMPARE(pane_->Text(), before_);
    } else if (action == "new text") {
        // Nothing of the undo goes on in the new text.
        pane_->SetText(QStringLiteral("new\r\ntext"));
        QTest::qWait(50);
        QCOMPARE(pane_->Text(), QStringLiteral("new\r\ntext"));
        QCOMPARE(pane_->document()->blockCount(), 2);
        QVERIFY(!pane_->CanUndo());
        QVERIFY(!pane_->CanRedo());
        return;
    }
    // Nothing is left to go on afterwards.
    const int length = pane_->document()->characterCount();
    QTest::qWait(50);
    QCOMPARE(pane_->document()->characterCount(), length);
}

void TestPaneStagedUndo::editAfterTheUndoDropsTheRedo()
{
    const QString after = Paste(Place::Middle);
    QCOMPARE(pane_->Text(), after);
    Press(UndoKey);
    QVERIFY(WaitFor(beforeLength_));
    // Two letters, each its own step, where the paste stood: redo has nothing of the paste left.
    const int at = before_.indexOf(QStringLiteral("line 12000 "));
    QTest::keyClick(pane_.get(), Qt::Key_X);
    QTest::keyClick(pane_.get(), Qt::Key_Home);
    QTest::keyClick(pane_.get(), Qt::Key_Y);
    const QString typed = QString(before_).insert(at, u'x');
    const int lineStart = typed.lastIndexOf(QStringLiteral("\r\n"), at) + 2;
    QCOMPARE(pane_->Text(), QString(typed).insert(lineStart, u'y'));
    QVERIFY(!pane_->CanRedo());
    Press(UndoKey);
    Press(UndoKey);
    QCOMPARE(pane_->Text(), before_);
    // Redo puts back the first letter alone.
    Press(RedoKey);
    QCOMPARE(pane_->Text(), typed);
    Press(RedoKey);
    QCOMPARE(pane_->Text(), QString(typed).insert(lineStart, u'y'));
    QVERIFY(!pane_->CanRedo());
}

void TestPaneStagedUndo::undoWhileThePasteGoesIn_data()
{
    QTest::addColumn<Place>("place");

    QTest::newRow("at the end") << Place::End;
    QTest::newRow("over a selection") << Place::OverSelection;
}

void TestPaneStagedUndo::undoWhileThePasteGoesIn()
{
    QFETCH(Place, place);

    const QString after = Paste(place, QStringLiteral("\n"), false);
    QVERIFY(pane_->Filling());
    // Undo stops the paste where it stands and takes back what is in; redo puts that in again
    // and the rest after it, the pane exact all the while.
    QCOMPARE(ShapeWhile([&] { Press(UndoKey); }), std::optional(Qt::ArrowCursor));
    QVERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), before_);
    CompareCaret(to_, to_);
    QVERIFY(pane_->CanRedo());
    Press(RedoKey);
    QCOMPARE(pane_->Text(), after);
    QVERIFY(pane_->Filling());
    // Once more while the rest goes in.
    Press(UndoKey);
    QCOMPARE(pane_->Text(), before_);
    Press(RedoKey);
    QVERIFY(QTest::qWaitFor([&] { return !pane_->Filling(); }));
    QCOMPARE(pane_->Text(), after);
    const int pastedEnd = from_ + pastedLength_;
    CompareCaret(pastedEnd, pastedEnd);
    // It is one step: one undo takes all of it back, the next the letter before it.
    Press(UndoKey);
    QCOMPARE(pane_->Text(), before_);
    Press(UndoKey);
    QCOMPARE(pane_->Text(), LargeText());
    Press(RedoKey);
    Press(RedoKey);
    QCOMPARE(pane_->Text(), after);
    QVERIFY(!pane_->CanRedo());
}

PALVERN_REGISTER_TEST(TestPaneStagedUndo)

#include "tst_panestagedundo.moc"
