#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <memory>

class PaneText;

class QTextDocument;

// Fills a document with a large text in pieces from the event loop, so that the window
// repaints, scrolls and takes input while it fills. The first screenful goes in at once; each
// later piece takes a few milliseconds. The rest always goes in where the text put in so far
// ends, however the document is edited around it meanwhile: the document's text with the rest
// at Position() is the text the document is to hold.
class PaneFiller : public QObject
{
    Q_OBJECT

public:
    explicit PaneFiller(QTextDocument *document, QObject *parent = nullptr);

    // Puts text into the document at a position (at its end by default): the first screenful
    // now, the rest from the event loop, made as it is needed. Undo recording is off while this
    // fill runs: what a pane is given is no edit of the user's. A fill still running is dropped
    // first; none of its pieces land afterwards. With caretAt, says where the text's first
    // caretAt code units end (CaretPlaced) once more has gone in after them, or the fill ends.
    void Start(std::shared_ptr<PaneText> text, int position = -1, qsizetype caretAt = -1);
    // Inserts text at a position of the document as an edit that undo takes back, each piece an
    // undo step of the document's own (the first joined to the edit before it when joinPrevious
    // says so, the removal of a selection, say); UndoSteps tells how many once it is in.
    void StartAt(int position, std::shared_ptr<PaneText> text, bool joinPrevious);
    // Puts in whatever is still missing, now.
    void Finish();
    // Ends a fill where it stands: the rest is dropped.
    void Stop();
    // Holds a fill where it stands, and lets it go on again.
    void Pause(bool paused);

    bool Filling() const { return text_ != nullptr; }
    // Whether the running fill is an edit that undo takes back (StartAt), not a given text.
    bool Undoable() const { return Filling() && undoable_; }
    // Whether the document is being changed by this filler right now.
    bool Inserting() const { return inserting_; }
    // Where the rest goes in, and what it is (made now), while a fill runs.
    int Position() const { return at_.position(); }
    // Whether the fill puts a given text (or a paste into the empty pane) in at the end of the
    // document: then its edge is the end of the text to come, and what the user types there
    // stays after the rest, which goes in before it. Once the fill is in, what the user typed
    // after the edge becomes an undo step of its own (undo recording is off until then).
    bool KeepsTail() const;
    // Whether the user has typed after the edge of such a fill.
    bool HasTail() const { return KeepsTail() && !at_.atEnd(); }
    QStringView Rest() const;

signals:
    void Progressed(qsizetype done, qsizetype total, qsizetype characters);
    void FillingChanged(bool filling);
    // A piece went in at this position; what shows from there on is to be repainted.
    void PieceInserted(int position);
    // The document position where the code units that Start's caretAt counts end.
    void CaretPlaced(int position);
    // What the user typed after the edge, from this position to the end, is taken out and put
    // back as an undo step of its own: a caret there goes with it.
    void TailMoving(int from);
    void TailMoved(int from);
    // An undoable fill (StartAt) ended: the document's last steps undo steps are its pieces,
    // the edit joined to the first of them included.
    void UndoSteps(int steps);

private:
    void Begin(QTextCursor at, std::shared_ptr<PaneText> text, bool undoable, bool joinPrevious,
               qsizetype caretAt = -1);
    void Step();
    void InsertUpTo(qsizetype end);
    void Complete();
    void End();
    bool Done() const;

    QTextDocument *document_;
    std::shared_ptr<PaneText> text_;
    qsizetype done_ = 0;
    qsizetype piece_ = 0; // what the next piece of a turn holds
    QTextCursor at_;
    bool undoable_ = false;
    bool atEnd_ = false;     // the fill began at the end of the document
    bool joinNext_ = false;  // the next piece joins the edit before it
    int steps_ = 0;          // the undo steps an undoable fill's pieces made so far
    int revision_ = -1;      // the document's revision after the last piece
    qsizetype caretAt_ = -1; // see Start
    int caretPosition_ = -1; // where those units ended, until CaretPlaced says so
    QTimer timer_;
    bool paused_ = false;
    bool inserting_ = false;
};
