// Undo and redo of an edit that replaces nearly all of a large text: whole, exact, with the
// history of the smaller edits around it, also while a text still fills.

#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace PaneTexts;

namespace {

// Every kind of line break and a line shown in display lines, then enough lines that Qt's own
// undo of the edit would take a while.
QString LargeText()
{
    return MixedBreaks() + "\n" + LongLine(3000) + "\r\n" + ManyLines(300 * 1000);
}

void Key(PaneEdit *pane, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(pane, key, modifiers);
}

void Undo(PaneEdit *pane)
{
    Key(pane, Qt::Key_Z, Qt::ControlModifier);
}

void Redo(PaneEdit *pane)
{
    Key(pane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

class TestPaneHistory : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void editOfNearlyEverythingUndoesWhole_data();
    void editOfNearlyEverythingUndoesWhole();
    void undoWhileATextFills_data();
    void undoWhileATextFills();
    void contextMenuUndoesAndRedoes();
    void undoRightAfterTheEditShowsWhereTheUserWas();
    void aVersionShownAgainFitsTheWidthItIsShownAt_data();
    void aVersionShownAgainFitsTheWidthItIsShownAt();
    void undoOnceTheLayoutsAreMadeShowsNoBusyCursor();
    void undoAndRedoKeepTheSelectionsDirection();
    void aTextPastTheHistorysLimitStaysForUndo();
    void largePasteWhileATextFills_data();
    void largePasteWhileATextFills();

private:
    std::unique_ptr<PaneEdit> pane_;
};

void TestPaneHistory::editOfNearlyEverythingUndoesWhole_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("keepFirstLine"); // the selection starts after the first line break
    QTest::addColumn<QString>("after");      // "<first line>" and "<pasted>" stand for those

    QTest::newRow("Delete") << "Delete" << false << "";
    QTest::newRow("Backspace") << "Backspace" << false << "";
    QTest::newRow("Cut") << "Cut" << false << "";
    QTest::newRow("type a letter") << "x" << false << "x";
    QTest::newRow("Enter") << "Enter" << false << "\r\n";
    QTest::newRow("paste a small text") << "paste small" << false << "small\rtext";
    QTest::newRow("paste a large text") << "paste large" << false << "<pasted>";
    QTest::newRow("Delete all but the first line") << "Delete" << true << "<first line>";
    QTest::newRow("paste over all but the first line")
        << "paste large" << true << "<first line><pasted>";
}

void TestPaneHistory::editOfNearlyEverythingUndoesWhole()
{
    QFETCH(QString, action);
    QFETCH(bool, keepFirstLine);
    QFETCH(QString, after);

    const QString text = LargeText();
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    pane_->SetUsesCrlf(true);
    // A smaller edit first, which undo reaches after the large one.
    Key(pane_.get(), Qt::Key_P);
    const QString edited = "p" + text;
    QCOMPARE(pane_->Text(), edited);

    Key(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    if (keepFirstLine) {
        QTextCursor cursor = pane_->textCursor();
        cursor.setPosition(cursor.selectionEnd());
        cursor.setPosition(pane_->document()->firstBlock().next().position(),
                           QTextCursor::KeepAnchor);
        pane_->setTextCursor(cursor);
    }
    const QString pasted = ManyLines(200 * 1000, "\n").replace("line", "row");
    QGuiApplication::clipboard()->setText(action == "paste small" ? "small\rtext" : pasted);
    if (action == "Delete")
        Key(pane_.get(), Qt::Key_Delete);
    else if (action == "Backspace")
        Key(pane_.get(), Qt::Key_Backspace);
    else if (action == "Cut")
        Key(pane_.get(), Qt::Key_X, Qt::ControlModifier);
    else if (action == "Enter")
        Key(pane_.get(), Qt::Key_Return);
    else if (action.startsWith("paste"))
        Key(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClicks(pane_.get(), action);
    after.replace("<first line>", edited.left(edited.indexOf("\r\n") + 2))
        .replace("<pasted>", pasted);
    QCOMPARE(pane_->Text(), after);
    if (action == "Cut")
        QCOMPARE(QGuiApplication::clipboard()->text(), edited);
    QTRY_VERIFY(!pane_->Filling());

    // One undo takes the edit back whole, the next the small edit before it.
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), edited);
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), text);
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), edited);
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), after);
    // An edit after the edit is undone on its own first (at the start, where typing is not
    // joined to what was typed before).
    pane_->moveCursor(QTextCursor::Start);
    QTest::keyClicks(pane_.get(), "!");
    QCOMPARE(pane_->Text(), "!" + after);
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), after);
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), edited);
    // A new edit ends what redo could bring back.
    pane_->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane_.get(), "q");
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), edited + "q");
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), edited);
}

void TestPaneHistory::undoWhileATextFills_data()
{
    QTest::addColumn<bool>("pasteFills"); // else the text put in fills

    QTest::newRow("the text put in still fills") << false;
    QTest::newRow("the paste over it still fills") << true;
}

void TestPaneHistory::undoWhileATextFills()
{
    QFETCH(bool, pasteFills);

    const QString text = ManyLines(800 * 1000);
    const QString pasted = ManyLines(900 * 1000, "\r").replace("line", "row");
    pane_->SetText(text);
    if (pasteFills)
        QTRY_VERIFY(!pane_->Filling());
    QVERIFY(pane_->Filling() != pasteFills);
    Key(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(pasted);
    Key(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pane_->Filling(), true);
    QCOMPARE(pane_->Text(), pasted);

    // Undo brings back the text, whole; its fill goes on where it stood.
    Undo(pane_.get());
    QCOMPARE(pane_->Filling(), !pasteFills);
    QCOMPARE(pane_->Text(), text);
    // Redo brings back the paste, whole, still filling.
    Redo(pane_.get());
    QVERIFY(pane_->Filling());
    QCOMPARE(pane_->Text(), pasted);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), pasted);
    Undo(pane_.get());
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), text);

    // A text put into the pane has no history: nothing before it comes back.
    pane_->SetText(QStringLiteral("given"));
    Undo(pane_.get());
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), "given");
}

void TestPaneHistory::contextMenuUndoesAndRedoes()
{
    const QString text = LargeText();
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    // A letter typed and undone: what the deletion then replaces, redo never brings back.
    Key(pane_.get(), Qt::Key_O);
    Undo(pane_.get());
    Key(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    Key(pane_.get(), Qt::Key_Delete);
    QCOMPARE(pane_->Text(), QString());

    // Picks an entry of the pane's context menu as a user does, and tells whether it was
    // enabled.
    const auto pick = [&](const char *name) {
        bool enabled = false;
        QTimer::singleShot(0, pane_.get(), [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *action = menu ? menu->findChild<QAction *>(QLatin1String(name)) : nullptr;
            enabled = action && action->isEnabled();
            if (menu && enabled)
                menu->setActiveAction(action);
            if (menu)
                QTest::keyClick(menu, enabled ? Qt::Key_Return : Qt::Key_Escape);
        });
        const QPoint at = pane_->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at,
                                pane_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane_->viewport(), &event);
        return enabled;
    };
    QVERIFY(!pick("edit-redo"));
    QVERIFY(pick("edit-undo"));
    QCOMPARE(pane_->Text(), text);
    QVERIFY(pick("edit-redo"));
    QCOMPARE(pane_->Text(), QString());
    QVERIFY(pick("edit-undo"));
    // The menu's Cut of everything copies it and is undone whole too.
    pane_->selectAll();
    QVERIFY(pick("edit-cut"));
    QCOMPARE(pane_->Text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), text);
}

void TestPaneHistory::undoRightAfterTheEditShowsWhereTheUserWas()
{
    // A text of many lines, taken back the moment it went, before the event loop has run: no
    // block of it has been laid out since, and it still shows at once, where the user left it.
    const QString text = ManyLines(2 * 1024 * 1024);
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    // Selected backwards from far down to the fifth character, the view on the far end.
    const int end = pane_->document()->characterCount() - 1;
    QTextCursor cursor(pane_->document());
    cursor.setPosition(end);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    pane_->verticalScrollBar()->setValue(pane_->verticalScrollBar()->maximum() / 2);
    const int vertical = pane_->verticalScrollBar()->value();
    const int top = pane_->cursorForPosition(QPoint(0, 0)).blockNumber();
    Key(pane_.get(), Qt::Key_Delete);
    QCOMPARE(pane_->Text(), text.left(IndexAt(text, 5)));
    std::optional<Qt::CursorShape> shape;
    const auto seen = connect(pane_.get(), &QPlainTextEdit::cursorPositionChanged, [&] {
        if (!shape)
            shape = CursorShapeNow();
    });
    Undo(pane_.get());
    disconnect(seen);
    QCOMPARE(shape, std::optional(Qt::ArrowCursor));
    QCOMPARE(pane_->Text(), text);
    QCOMPARE(pane_->textCursor().anchor(), end);
    QCOMPARE(pane_->textCursor().position(), 5);
    QCOMPARE(pane_->verticalScrollBar()->value(), vertical);
    QCOMPARE(pane_->cursorForPosition(QPoint(0, 0)).blockNumber(), top);
    // Shift+Right shrinks the selection at its start, as the user made it.
    Key(pane_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(pane_->textCursor().anchor(), end);
    QCOMPARE(pane_->textCursor().position(), 6);
}

void TestPaneHistory::aVersionShownAgainFitsTheWidthItIsShownAt_data()
{
    QTest::addColumn<int>("widthChange");
    QTest::newRow("narrower") << -200;
    QTest::newRow("wider") << 200;
}

void TestPaneHistory::aVersionShownAgainFitsTheWidthItIsShownAt()
{
    // Laid out for the width it is shown at, whatever width the pane had while the version was
    // not shown (a right-to-left line stands at the right edge of that width).
    QFETCH(int, widthChange);
    pane_->resize(700, 400);
    const QString text = ManyLines(256 * 1024) + QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd");
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    const auto laidOutWidth = [this] {
        const QAbstractTextDocumentLayout *layout = pane_->document()->documentLayout();
        return layout->frameBoundingRect(nullptr).width();
    };
    const auto shownWidth = [this] {
        const QAbstractTextDocumentLayout *layout = pane_->document()->documentLayout();
        return std::max<qreal>(pane_->viewport()->width(), layout->documentSize().width());
    };
    QCOMPARE(laidOutWidth(), shownWidth());
    Key(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    Key(pane_.get(), Qt::Key_Delete);
    QCOMPARE(pane_->Text(), QString());
    pane_->resize(700 + widthChange, 400);
    QCoreApplication::processEvents();
    QCOMPARE(laidOutWidth(), shownWidth());
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), text);
    QCOMPARE(laidOutWidth(), shownWidth());
    // And the pane's own width changes keep it so.
    pane_->resize(700 - widthChange, 400);
    QCoreApplication::processEvents();
    QCOMPARE(laidOutWidth(), shownWidth());
    Key(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), text);
}

void TestPaneHistory::undoOnceTheLayoutsAreMadeShowsNoBusyCursor()
{
    // The same text, taken back once the event loop has had all the time it wants: the layouts
    // are made and the switch is quick, so no busy cursor flickers.
    const QString text = ManyLines(2 * 1024 * 1024);
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    Key(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    Key(pane_.get(), Qt::Key_Delete);
    QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher();
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
    std::optional<Qt::CursorShape> shape;
    const auto seen = connect(pane_.get(), &QPlainTextEdit::cursorPositionChanged, [&] {
        if (!shape)
            shape = CursorShapeNow();
    });
    Undo(pane_.get());
    disconnect(seen);
    QCOMPARE(shape, std::optional(Qt::ArrowCursor));
    QCOMPARE(pane_->Text(), text);
}

void TestPaneHistory::undoAndRedoKeepTheSelectionsDirection()
{
    // Selected from the end back to the fifth character, and deleted: a version of its own.
    const QString text = LargeText();
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    const int end = pane_->document()->characterCount() - 1;
    QTextCursor cursor(pane_->document());
    cursor.setPosition(end);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    Key(pane_.get(), Qt::Key_Delete);
    const QString left = text.left(IndexAt(text, 5));
    QCOMPARE(pane_->Text(), left);
    // In what is left, a selection made backwards too.
    cursor = QTextCursor(pane_->document());
    cursor.setPosition(4);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);

    // Each version shows its selection as the user left it: Shift+Left grows it at its start.
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), text);
    QCOMPARE(pane_->textCursor().anchor(), end);
    QCOMPARE(pane_->textCursor().position(), 5);
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), left);
    Key(pane_.get(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(pane_->textCursor().anchor(), 4);
    QCOMPARE(pane_->textCursor().position(), 0);
}

void TestPaneHistory::aTextPastTheHistorysLimitStaysForUndo()
{
    // More characters than the earlier versions hold between them (64 Mi), in long lines:
    // the last version before the edit stays all the same.
    const QString text = (LongLine(1000) + "\n").repeated(67 * 1024);
    pane_->SetText(text);
    QTRY_VERIFY_WITH_TIMEOUT(!pane_->Filling(), 120 * 1000);
    Key(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    Key(pane_.get(), Qt::Key_Delete);
    QCOMPARE(pane_->Text(), QString());
    Undo(pane_.get());
    QVERIFY(pane_->Text() == text);
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), QString());
}

void TestPaneHistory::largePasteWhileATextFills_data()
{
    QTest::addColumn<int>("from"); // what is selected when the text is pasted
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("pastedFirst");   // the filling text was pasted, else put in
    QTest::addColumn<bool>("typeMeanwhile"); // a letter typed at the start while it goes in

    QTest::newRow("at the cursor") << 3 << 3 << false << false;
    QTest::newRow("over a selection across a break") << 2 << 6 << false << false;
    QTest::newRow("while a paste into the empty pane fills") << 3 << 3 << true << false;
    QTest::newRow("typing meanwhile") << 3 << 3 << false << true;
}

void TestPaneHistory::largePasteWhileATextFills()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, pastedFirst);
    QFETCH(bool, typeMeanwhile);

    // 8 positions: a line feed and a CRLF, then lines enough to fill a while.
    const QString before = "abc\ndef\r\n" + ManyLines(800 * 1000);
    if (pastedFirst) {
        QGuiApplication::clipboard()->setText(before);
        Key(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    } else {
        pane_->SetText(before);
    }
    QVERIFY(pane_->Filling());
    QTextCursor cursor(pane_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    const QString pasted = ManyLines(700 * 1000, "\n") + "\rend";
    QGuiApplication::clipboard()->setText(pasted);
    const int index = from + (from > 7 ? 1 : 0);
    QString expected = QString(before).replace(index, to - from, pasted);

    // The paste goes in at once, without the fill before it going in whole first.
    Key(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QCOMPARE(pane_->Text(), expected);
    const int after = PositionOf(expected, index + int(pasted.size()));
    if (!typeMeanwhile) {
        // Undo and redo while both still fill: each text whole, each fill going on.
        Undo(pane_.get());
        QVERIFY(pane_->Filling());
        QCOMPARE(pane_->Text(), before);
        Redo(pane_.get());
        QVERIFY(pane_->Filling());
        QCOMPARE(pane_->Text(), expected);
    }
    if (pastedFirst) {
        // The paste before it still goes in: a letter typed there now is an edit of its own.
        Undo(pane_.get());
        QVERIFY(pane_->Filling());
        pane_->moveCursor(QTextCursor::Start);
        Key(pane_.get(), Qt::Key_Y);
        QVERIFY(!pane_->Filling());
        QCOMPARE(pane_->Text(), "y" + before);
        Undo(pane_.get());
        QCOMPARE(pane_->Text(), before);
        Redo(pane_.get());
        QCOMPARE(pane_->Text(), "y" + before);
        return;
    }
    if (typeMeanwhile) {
        // The paste goes in whole first, then the letter where the user put it.
        pane_->setTextCursor(QTextCursor(pane_->document()));
        Key(pane_.get(), Qt::Key_Q);
        QVERIFY(!pane_->Filling());
        QCOMPARE(pane_->textCursor().position(), 1);
        expected.prepend(u'q');
        QCOMPARE(pane_->Text(), expected);
        Undo(pane_.get());
        expected.remove(0, 1);
        QCOMPARE(pane_->Text(), expected);
    }
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), expected);
    if (!typeMeanwhile) {
        // The caret after the pasted text, shown.
        QVERIFY(!pane_->textCursor().hasSelection());
        QCOMPARE(pane_->textCursor().position(), after);
        QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));
    }

    // Undo takes the paste back whole, with the text before it as it was, filling on; redo
    // brings the paste back with the caret after it.
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), before);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), before);
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), expected);
    if (!typeMeanwhile)
        QCOMPARE(pane_->textCursor().position(), after);
    // An edit after undo leaves nothing to redo; the text before it stays for undo.
    Undo(pane_.get());
    pane_->moveCursor(QTextCursor::Start);
    Key(pane_.get(), Qt::Key_X);
    Redo(pane_.get());
    QCOMPARE(pane_->Text(), "x" + before);
    Undo(pane_.get());
    QCOMPARE(pane_->Text(), before);
}

PALVERN_REGISTER_TEST(TestPaneHistory)

#include "tst_panehistory.moc"
