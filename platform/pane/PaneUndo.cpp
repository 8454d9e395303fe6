#include "PaneUndo.h"

#include "PaneContent.h"
#include "PaneDisplayLines.h"
#include "PaneFiller.h"
#include "PaneHistory.h"
#include "PaneSplicedText.h"
#include "PaneStagedUndo.h"
#include "PaneThresholds.h"
#include "PaneWholeText.h"
#include "platform/widgets/BusyCursor.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

PaneUndo::PaneUndo(QPlainTextEdit &pane, PaneHistory &history, PaneContent &content)
    : pane_(pane)
    , history_(history)
    , content_(content)
    , staged_(std::make_unique<PaneStagedUndo>(pane, [this](const QString &rest) {
        // The rest of a paste that undo stopped goes in after what redo put in again.
        content_.Filler().StartAt(pane_.textCursor().position(),
                                  std::make_shared<PaneWholeText>(rest), false);
    }))
{}

PaneUndo::~PaneUndo() = default;

bool PaneUndo::CanUndo() const
{
    FinishStaged();
    return pane_.document()->isUndoAvailable() || history_.CanUndo() || content_.Filler().HasTail();
}

bool PaneUndo::CanRedo() const
{
    FinishStaged();
    return pane_.document()->isRedoAvailable() || history_.CanRedo();
}

void PaneUndo::Undo()
{
    FinishStaged();
    // A fill with the user's text after its edge goes in whole first: that text is then the step
    // to take back. A paste still going in stops where it stands: undo takes back what is in, and
    // redo puts that in again with the rest.
    if (content_.Filler().HasTail()) {
        const BusyCursor busy;
        content_.FinishFill();
    } else if (content_.Filler().Undoable()) {
        stopped_ = content_.Filler().Rest().toString();
        content_.Filler().Stop();
        stopped_.clear();
    }
    const int joined = history_.Current().joinedSteps;
    if (pane_.document()->availableUndoSteps() > joined || !history_.CanUndo()) {
        StepDocument(false, 1, true);
        return;
    }
    // Back to the version before the edit that made this one, with what that edit typed.
    StepDocument(false, joined);
    history_.Undo();
}

void PaneUndo::Redo()
{
    FinishStaged();
    if (pane_.document()->isRedoAvailable() || !history_.CanRedo()) {
        StepDocument(true, 1, true);
        return;
    }
    history_.Redo();
    StepDocument(true, history_.Current().joinedSteps);
}

void PaneUndo::NoteStagedPaste(QTextDocument *document, int steps)
{
    staged_->Note(document, steps, std::exchange(stopped_, QString()));
}

bool PaneUndo::Staged() const
{
    return staged_->Running();
}

void PaneUndo::FinishStaged() const
{
    staged_->Finish();
}

void PaneUndo::StepDocument(bool redo, int steps, bool staged)
{
    if (steps <= 0)
        return;
    // Whatever still reads the document takes its text first; Qt's own undo and redo take a
    // while on a large text, unless they go in pieces.
    QTextDocument *document = pane_.document();
    content_.KeepReadersOf(document);
    if (staged && staged_->Start(redo))
        return;
    const BusyCursor busy(document->characterCount() > PaneThresholds::BusyLength);
    for (int step = 0; step < steps; ++step)
        redo ? pane_.redo() : pane_.undo();
}

bool PaneUndo::Branches(qsizetype inserted) const
{
    // An edit that leaves little of a large text, or of one still filling, goes into a version
    // of its own; anything else into the document as it is.
    using PaneThresholds::LittleLeft;
    const QTextCursor cursor = pane_.textCursor();
    const bool everything = content_.SelectsEverything();
    if (content_.Filling() && !everything)
        return false;
    const qsizetype removed = cursor.selectionEnd() - cursor.selectionStart();
    const qsizetype kept = pane_.document()->characterCount() - 1 - removed;
    return kept <= LittleLeft &&
           (content_.Filling() || removed > LittleLeft || inserted > LittleLeft);
}

void PaneUndo::Branch()
{
    // The new version holds what the selection leaves, with the cursor where it was.
    const QTextCursor cursor = pane_.textCursor();
    const bool everything = content_.SelectsEverything();
    const int end = pane_.document()->characterCount() - 1;
    const QString before =
        everything ? QString() : content_.Read(0, cursor.selectionStart(), false);
    const QString after = everything ? QString() : content_.Read(cursor.selectionEnd(), end, false);
    history_.Branch();
    QTextDocument *document = pane_.document();
    QTextCursor at(document);
    PaneDisplayLines::Inserter(at).Insert(at, before);
    const int position = at.position();
    PaneDisplayLines::Inserter(at).Insert(at, after);
    document->clearUndoRedoStacks();
    at.setPosition(position);
    pane_.setTextCursor(at);
}

bool PaneUndo::Splices(qsizetype inserted) const
{
    // While a text the user has not edited still fills, where the fill would otherwise have to
    // go in whole first (one fill at a time); only where what comes before the paste and what it
    // replaces are little, so that the new version shows the paste at once and the held text
    // gives the rest without a read of the document; never beyond the fill's edge, which is no
    // place in the text yet.
    using PaneThresholds::LittleLeft;
    const PaneText *held = history_.Current().held.get();
    const int end = pane_.textCursor().selectionEnd();
    return held && content_.Filling() && inserted > PaneThresholds::StagedInsert &&
           end <= LittleLeft && held->SizeHint() > LittleLeft &&
           end <= content_.Filler().Position();
}

void PaneUndo::Splice(const QString &text)
{
    const QTextCursor cursor = pane_.textCursor();
    const QString before = content_.Read(0, cursor.selectionStart(), false);
    const qsizetype from = content_.Read(0, cursor.selectionEnd(), false).size();
    const qsizetype caret = before.size() + text.size();
    auto spliced = std::make_shared<PaneSplicedText>(before + text, history_.Current().held, from);
    history_.Branch();
    content_.Filler().Start(spliced, 0, caret);
    content_.Hold(std::move(spliced));
}

void PaneUndo::JoinEdits()
{
    history_.Current().joinedSteps = pane_.document()->availableUndoSteps();
}

void PaneUndo::Forget()
{
    staged_->Forget();
    history_.DropOthers();
    history_.Current().joinedSteps = 0;
}
