#pragma once

#include <QString>

#include <memory>

class PaneContent;
class PaneHistory;
class PaneStagedUndo;

class QPlainTextEdit;
class QTextDocument;

// The pane's undo and redo. Small edits are Qt's own, in the document shown; an edit that
// replaces nearly all of a large text goes into a version of the text of its own instead
// (PaneHistory), which undo leaves at once for the version before it, together with the edits
// that the new version began with. A large paste into a large text is undone and redone in
// pieces from the event loop (PaneStagedUndo).
class PaneUndo
{
public:
    // The pane, its history and its content are to outlive this.
    PaneUndo(QPlainTextEdit &pane, PaneHistory &history, PaneContent &content);
    ~PaneUndo();
    PaneUndo(const PaneUndo &) = delete;
    PaneUndo &operator=(const PaneUndo &) = delete;

    // As the pane stands once an undo or redo running in pieces is over.
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    // A paste that went into the document in stages made its last steps undo steps.
    void NoteStagedPaste(QTextDocument *document, int steps);
    // Whether an undo or redo is still going on in pieces; and that rest now, before anything
    // else reads or changes the pane.
    bool Staged() const;
    void FinishStaged() const;

    // Whether replacing the selection with inserted code units goes into a version of its own.
    bool Branches(qsizetype inserted) const;
    // Starts that version, holding what the selection leaves, with the cursor where it was.
    void Branch();
    // Whether a paste of inserted code units over the selection goes into a version of its own
    // that the fill makes anew: a large paste near the start of a large text that still fills
    // and that the user has not edited, which would otherwise wait for the fill to end, and
    // whose undo and redo would be Qt's, block by block.
    bool Splices(qsizetype inserted) const;
    // Starts that version, filled with the text as the paste makes it, the caret after the paste.
    void Splice(const QString &text);
    // The undo steps the version has taken so far are part of the edit that made it: undo takes
    // them back with it.
    void JoinEdits();
    // A new text: no version before it, and nothing to join.
    void Forget();

private:
    // Qt's own undo or redo of the document shown, steps times; with staged, one step that is a
    // paste made in stages goes in pieces from the event loop.
    void StepDocument(bool redo, int steps, bool staged = false);

    QPlainTextEdit &pane_;
    PaneHistory &history_;
    PaneContent &content_;
    QString stopped_; // what was still to go in of a paste that undo stops
    const std::unique_ptr<PaneStagedUndo> staged_;
};
