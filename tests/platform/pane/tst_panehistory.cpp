// Undo and redo of an edit that replaces nearly all of a large text: whole, exact, with the
// history of the smaller edits around it, also while a text still fills.

#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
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

void Key(PaneEdit *memo, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(memo, key, modifiers);
}

void Undo(PaneEdit *memo)
{
    Key(memo, Qt::Key_Z, Qt::ControlModifier);
}

void Redo(PaneEdit *memo)
{
    Key(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

class TestPaneHistory : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((memo_ = ShownPane())); }
    void cleanup() { memo_.reset(); }

    void editOfNearlyEverythingUndoesWhole_data();
    void editOfNearlyEverythingUndoesWhole();
    void undoWhileATextFills_data();
    void undoWhileATextFills();
    void contextMenuUndoesAndRedoes();
    void undoRightAfterTheEditShowsTheBusyCursor();

private:
    std::unique_ptr<PaneEdit> memo_;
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
    memo_->SetText(text);
    QTRY_VERIFY(!memo_->Filling());
    memo_->SetUsesCrlf(true);
    // A smaller edit first, which undo reaches after the large one.
    Key(memo_.get(), Qt::Key_P);
    const QString edited = "p" + text;
    QCOMPARE(memo_->Text(), edited);

    Key(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    if (keepFirstLine) {
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(cursor.selectionEnd());
        cursor.setPosition(memo_->document()->firstBlock().next().position(),
                           QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
    }
    const QString pasted = ManyLines(200 * 1000, "\n").replace("line", "row");
    QGuiApplication::clipboard()->setText(action == "paste small" ? "small\rtext" : pasted);
    if (action == "Delete")
        Key(memo_.get(), Qt::Key_Delete);
    else if (action == "Backspace")
        Key(memo_.get(), Qt::Key_Backspace);
    else if (action == "Cut")
        Key(memo_.get(), Qt::Key_X, Qt::ControlModifier);
    else if (action == "Enter")
        Key(memo_.get(), Qt::Key_Return);
    else if (action.startsWith("paste"))
        Key(memo_.get(), Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClicks(memo_.get(), action);
    after.replace("<first line>", edited.left(edited.indexOf("\r\n") + 2))
        .replace("<pasted>", pasted);
    QCOMPARE(memo_->Text(), after);
    if (action == "Cut")
        QCOMPARE(QGuiApplication::clipboard()->text(), edited);
    QTRY_VERIFY(!memo_->Filling());

    // One undo takes the edit back whole, the next the small edit before it.
    Undo(memo_.get());
    QCOMPARE(memo_->Text(), edited);
    Undo(memo_.get());
    QCOMPARE(memo_->Text(), text);
    Redo(memo_.get());
    QCOMPARE(memo_->Text(), edited);
    Redo(memo_.get());
    QCOMPARE(memo_->Text(), after);
    // An edit after the edit is undone on its own first (at the start, where typing is not
    // joined to what was typed before).
    memo_->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo_.get(), "!");
    QCOMPARE(memo_->Text(), "!" + after);
    Undo(memo_.get());
    QCOMPARE(memo_->Text(), after);
    Undo(memo_.get());
    QCOMPARE(memo_->Text(), edited);
    // A new edit ends what redo could bring back.
    memo_->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo_.get(), "q");
    Redo(memo_.get());
    QCOMPARE(memo_->Text(), edited + "q");
    Undo(memo_.get());
    QCOMPARE(memo_->Text(), edited);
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
    memo_->SetText(text);
    if (pasteFills)
        QTRY_VERIFY(!memo_->Filling());
    QVERIFY(memo_->Filling() != pasteFills);
    Key(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(pasted);
    Key(memo_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo_->Filling(), true);
    QCOMPARE(memo_->Text(), pasted);

    // Undo brings back the text, whole; its fill goes on where it stood.
    Undo(memo_.get());
    QCOMPARE(memo_->Filling(), !pasteFills);
    QCOMPARE(memo_->Text(), text);
    // Redo brings back the paste, whole, still filling.
    Redo(memo_.get());
    QVERIFY(memo_->Filling());
    QCOMPARE(memo_->Text(), pasted);
    QTRY_VERIFY(!memo_->Filling());
    QCOMPARE(memo_->Text(), pasted);
    Undo(memo_.get());
    QTRY_VERIFY(!memo_->Filling());
    QCOMPARE(memo_->Text(), text);

    // A text put into the pane has no history: nothing before it comes back.
    memo_->SetText(QStringLiteral("given"));
    Undo(memo_.get());
    Redo(memo_.get());
    QCOMPARE(memo_->Text(), "given");
}

void TestPaneHistory::contextMenuUndoesAndRedoes()
{
    const QString text = LargeText();
    memo_->SetText(text);
    QTRY_VERIFY(!memo_->Filling());
    // A letter typed and undone: what the deletion then replaces, redo never brings back.
    Key(memo_.get(), Qt::Key_O);
    Undo(memo_.get());
    Key(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    Key(memo_.get(), Qt::Key_Delete);
    QCOMPARE(memo_->Text(), QString());

    // Picks an entry of the pane's context menu as a user does, and tells whether it was
    // enabled.
    const auto pick = [&](const char *name) {
        bool enabled = false;
        QTimer::singleShot(0, memo_.get(), [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *action = menu ? menu->findChild<QAction *>(QLatin1String(name)) : nullptr;
            enabled = action && action->isEnabled();
            if (menu && enabled)
                menu->setActiveAction(action);
            if (menu)
                QTest::keyClick(menu, enabled ? Qt::Key_Return : Qt::Key_Escape);
        });
        const QPoint at = memo_->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at,
                                memo_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo_->viewport(), &event);
        return enabled;
    };
    QVERIFY(!pick("edit-redo"));
    QVERIFY(pick("edit-undo"));
    QCOMPARE(memo_->Text(), text);
    QVERIFY(pick("edit-redo"));
    QCOMPARE(memo_->Text(), QString());
    QVERIFY(pick("edit-undo"));
    // The menu's Cut of everything copies it and is undone whole too.
    memo_->selectAll();
    QVERIFY(pick("edit-cut"));
    QCOMPARE(memo_->Text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    Undo(memo_.get());
    QCOMPARE(memo_->Text(), text);
}

void TestPaneHistory::undoRightAfterTheEditShowsTheBusyCursor()
{
    // A text of many lines, taken back the moment it went: nothing has made it ready to be
    // shown again yet, which takes a while, under the busy cursor.
    const QString text = ManyLines(2 * 1024 * 1024);
    memo_->SetText(text);
    QTRY_VERIFY(!memo_->Filling());
    Key(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    Key(memo_.get(), Qt::Key_Delete);
    std::optional<Qt::CursorShape> shape;
    const auto seen = connect(memo_.get(), &QPlainTextEdit::cursorPositionChanged, [&] {
        if (!shape)
            shape = CursorShapeNow();
    });
    Undo(memo_.get());
    disconnect(seen);
    QCOMPARE(shape, std::optional(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(memo_->Text(), text);
}

PALVERN_REGISTER_TEST(TestPaneHistory)

#include "tst_panehistory.moc"
