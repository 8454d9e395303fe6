// The pane's undo and redo, and the edits that replace nearly all of a large text, which go into
// a version of the text of their own (PaneHistory).

#include "PaneDisplayLines.h"
#include "PaneFiller.h"
#include "platform/pane/PaneEdit.h"
#include "platform/widgets/BusyCursor.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextDocument>

#include <optional>

void PaneEdit::Follow(PaneHistory::Version &version)
{
    // Only the version shown speaks for the pane.
    const auto shown = [this, at = &version] {
        return &history_->Current() == at;
    };
    connect(version.document, &QTextDocument::contentsChanged, this, [this, shown] {
        if (shown())
            DocumentChanged();
    });
    // A new edit of the user's: what redo would have shown is gone.
    connect(version.document, &QTextDocument::undoCommandAdded, this, [this, shown] {
        if (shown())
            history_->DropLater();
    });
    PaneFiller *filler = version.filler.get();
    connect(filler, &PaneFiller::FillingChanged, this, [this, shown](bool filling) {
        if (shown())
            emit FillingChanged(filling);
    });
    connect(filler, &PaneFiller::Progressed, this,
            [this, shown](qsizetype done, qsizetype total, qsizetype characters) {
                if (shown())
                    emit FillProgressed(done, total, characters);
            });
    connect(filler, &PaneFiller::PieceInserted, this, [this, shown](int position) {
        if (shown())
            RepaintFrom(position);
    });
}

bool PaneEdit::CanUndo() const
{
    return document()->isUndoAvailable() || history_->CanUndo();
}

bool PaneEdit::CanRedo() const
{
    return document()->isRedoAvailable() || history_->CanRedo();
}

void PaneEdit::Undo()
{
    // A paste still going in is taken back whole: it goes in whole first.
    if (Filler().Undoable()) {
        const BusyCursor busy;
        FinishFill();
    }
    const int joined = history_->Current().joinedSteps;
    if (document()->availableUndoSteps() > joined || !history_->CanUndo()) {
        StepDocument(false, 1);
        return;
    }
    // Back to the version before the edit that made this one, with what that edit typed.
    StepDocument(false, joined);
    history_->Undo();
}

void PaneEdit::Redo()
{
    if (document()->isRedoAvailable() || !history_->CanRedo()) {
        StepDocument(true, 1);
        return;
    }
    history_->Redo();
    StepDocument(true, history_->Current().joinedSteps);
}

void PaneEdit::StepDocument(bool redo, int steps)
{
    if (steps <= 0)
        return;
    // Whatever still reads the document takes its text first; Qt's own undo and redo take a
    // while on a large text.
    KeepReadersOf(document());
    std::optional<BusyCursor> busy;
    if (document()->characterCount() > BusyLength)
        busy.emplace();
    for (int step = 0; step < steps; ++step)
        redo ? QPlainTextEdit::redo() : QPlainTextEdit::undo();
}

bool PaneEdit::Branches(qsizetype inserted) const
{
    // An edit that leaves little of a large text, or of one still filling, goes into a version
    // of its own; anything else into the document as it is.
    const QTextCursor cursor = textCursor();
    const bool everything = SelectsEverything();
    if (Filling() && !everything)
        return false;
    const qsizetype removed = cursor.selectionEnd() - cursor.selectionStart();
    const qsizetype kept = document()->characterCount() - 1 - removed;
    return kept <= UndoableInsert &&
           (Filling() || removed > UndoableInsert || inserted > UndoableInsert);
}

void PaneEdit::Branch()
{
    // The new version holds what the selection leaves, with the cursor where it was.
    const QTextCursor cursor = textCursor();
    const bool everything = SelectsEverything();
    const int end = document()->characterCount() - 1;
    const QString before = everything ? QString() : Read(0, cursor.selectionStart(), false);
    const QString after = everything ? QString() : Read(cursor.selectionEnd(), end, false);
    history_->Branch();
    QTextCursor at(document());
    PaneDisplayLines::Inserter(at).Insert(at, before);
    const int position = at.position();
    PaneDisplayLines::Inserter(at).Insert(at, after);
    document()->clearUndoRedoStacks();
    at.setPosition(position);
    setTextCursor(at);
}

void PaneEdit::DeleteSelection(bool cut)
{
    if (cut)
        copy();
    if (Branches(0)) {
        // What is left is a version of its own.
        Branch();
        ensureCursorVisible();
        return;
    }
    PrepareEdit();
    QTextCursor cursor = textCursor();
    std::optional<BusyCursor> busy;
    if (cursor.selectionEnd() - cursor.selectionStart() > BusyLength)
        busy.emplace();
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void PaneEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's Cut, Delete and Select All act on the whole text.
    FinishFill();
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    // Its undo and redo are the pane's, and so are its cut and delete of a large selection.
    const auto replace = [&](const char *name, bool enabled, auto slot) {
        QAction *standard = menu->findChild<QAction *>(QLatin1String(name));
        if (!standard)
            return;
        auto *action = new QAction(standard->icon(), standard->text(), menu.get());
        action->setObjectName(standard->objectName());
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        menu->insertAction(standard, action);
        delete standard;
    };
    const bool editable = !isReadOnly();
    replace("edit-undo", editable && CanUndo(), &PaneEdit::Undo);
    replace("edit-redo", editable && CanRedo(), &PaneEdit::Redo);
    const bool selection = editable && textCursor().hasSelection();
    replace("edit-cut", selection, [this] { DeleteSelection(true); });
    replace("edit-delete", selection, [this] { DeleteSelection(false); });
    menu->exec(event->globalPos());
}
