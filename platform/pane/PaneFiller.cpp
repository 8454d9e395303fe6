#include "PaneFiller.h"

#include "PaneDisplayLines.h"
#include "platform/pane/PaneText.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// What goes in before the window paints: far more than a screenful, a few milliseconds.
constexpr qsizetype FirstPiece = 16 * 1024;
// Each later turn of the event loop adds pieces until its time is up. A piece starts at this
// size, and grows while pieces go in quickly (short lines, far below what shows: each piece
// costs an edit block and a layout update of its own whatever its size) and shrinks while they
// go in slowly, so that a turn keeps to its time on any machine.
constexpr qsizetype Piece = 16 * 1024;
constexpr qsizetype SmallestPiece = 4 * 1024;
constexpr qsizetype LargestPiece = 256 * 1024;
constexpr qint64 PieceNanoseconds = 4 * 1000 * 1000;
constexpr qint64 TurnNanoseconds = 15 * 1000 * 1000;

} // namespace

PaneFiller::PaneFiller(QTextDocument *document, QObject *parent)
    : QObject(parent)
    , document_(document)
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &PaneFiller::Step);
}

void PaneFiller::Start(std::shared_ptr<PaneText> text, int position, qsizetype caretAt)
{
    QTextCursor at(document_);
    if (position < 0)
        at.movePosition(QTextCursor::End);
    else
        at.setPosition(position);
    Begin(at, std::move(text), false, false, caretAt);
}

void PaneFiller::StartAt(int position, std::shared_ptr<PaneText> text, bool joinPrevious)
{
    QTextCursor at(document_);
    at.setPosition(position);
    Begin(at, std::move(text), true, joinPrevious);
}

void PaneFiller::Begin(QTextCursor at, std::shared_ptr<PaneText> text, bool undoable,
                       bool joinPrevious, qsizetype caretAt)
{
    const bool wasFilling = Filling();
    timer_.stop();
    End();
    // What a pane is given is no edit of the user's: nothing of it can be undone.
    if (!undoable)
        document_->setUndoRedoEnabled(false);
    text_ = std::move(text);
    atEnd_ = at.atEnd();
    at_ = at;
    undoable_ = undoable;
    joinNext_ = joinPrevious;
    steps_ = joinPrevious ? 1 : 0;
    caretAt_ = caretAt;
    at_.setKeepPositionOnInsert(KeepsTail());
    revision_ = document_->revision();
    piece_ = Piece;
    InsertUpTo(FirstPiece);
    if (Done()) {
        End();
        if (wasFilling)
            emit FillingChanged(false);
        return;
    }
    if (!paused_)
        timer_.start();
    if (!wasFilling)
        emit FillingChanged(true);
    emit Progressed(done_, text_->SizeHint(), text_->Characters());
}

void PaneFiller::Finish()
{
    if (!Filling())
        return;
    InsertUpTo(std::numeric_limits<qsizetype>::max());
    Complete();
}

void PaneFiller::Stop()
{
    if (!Filling())
        return;
    timer_.stop();
    End();
    emit FillingChanged(false);
}

void PaneFiller::Pause(bool paused)
{
    paused_ = paused;
    if (paused)
        timer_.stop();
    else if (Filling())
        timer_.start();
}

bool PaneFiller::KeepsTail() const
{
    // Not while the fill is to place a caret where its text's first part ends (a spliced
    // paste): the caret at the edge stands for that place.
    return Filling() && atEnd_ && !undoable_ && caretAt_ < 0 && caretPosition_ < 0;
}

QStringView PaneFiller::Rest() const
{
    if (!text_)
        return {};
    text_->MakeUpTo(std::numeric_limits<qsizetype>::max());
    return text_->Made().sliced(done_);
}

void PaneFiller::Step()
{
    QElapsedTimer clock;
    clock.start();
    qint64 pieceStart = 0;
    do {
        InsertUpTo(done_ + piece_);
        const qint64 now = clock.nsecsElapsed();
        if (now - pieceStart < PieceNanoseconds / 2)
            piece_ = std::min(2 * piece_, LargestPiece);
        else if (now - pieceStart > 2 * PieceNanoseconds)
            piece_ = std::max(piece_ / 2, SmallestPiece);
        pieceStart = now;
    } while (!Done() && pieceStart < TurnNanoseconds);
    if (Done()) {
        Complete();
        return;
    }
    emit Progressed(done_, text_->SizeHint(), text_->Characters());
}

void PaneFiller::InsertUpTo(qsizetype end)
{
    // The caret's units go in up to their end on their own, so that their end's place is known.
    if (done_ < caretAt_ && caretAt_ < end)
        InsertUpTo(caretAt_);
    // One unit beyond the end too: a piece never ends inside a CRLF or a surrogate pair.
    text_->MakeUpTo(end == std::numeric_limits<qsizetype>::max() ? end : end + 1);
    const QStringView text = text_->Made();
    end = std::min(end, text.size());
    if (end > 0 && end < text.size() &&
        ((text[end - 1] == u'\r' && text[end] == u'\n') ||
         (text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())))
        ++end;
    // A piece of a paste ends after a line break where it holds one: undoing it then leaves no
    // line joined of two, which would be the widest line and have Qt's layout look through every
    // block for the next widest when the next piece goes.
    if (undoable_ && end < text.size()) {
        const qsizetype lineEnd = text.sliced(done_, end - done_).lastIndexOf(u'\n');
        if (lineEnd >= 0)
            end = done_ + lineEnd + 1;
    }
    if (end <= done_)
        return;
    inserting_ = true;
    QTextCursor cursor = at_;
    // The piece moves its own cursor on; only the user's text after the edge stays after it (Qt
    // moves the anchor of a cursor that keeps its position past such text).
    cursor.clearSelection();
    cursor.setKeepPositionOnInsert(false);
    const int from = cursor.position();
    // The document's layout would have the whole viewport repainted for each piece, also when
    // it lands far below what shows; the pane repaints what it needs (PieceInserted).
    QAbstractTextDocumentLayout *layout = document_->documentLayout();
    layout->blockSignals(true);
    // Each piece of an undoable fill is an undo step of its own, so that undo and redo can take
    // the paste back in pieces too (PaneStagedUndo); the first joins the edit it belongs to,
    // unless the user made one in between.
    if (undoable_ && joinNext_ && document_->revision() == revision_) {
        cursor.joinPreviousEditBlock();
    } else {
        cursor.beginEditBlock();
        ++steps_;
    }
    PaneDisplayLines::Inserter(cursor).Insert(cursor, text.sliced(done_, end - done_));
    cursor.endEditBlock();
    layout->blockSignals(false);
    emit layout->documentSizeChanged(layout->documentSize());
    emit PieceInserted(from);
    at_ = cursor;
    joinNext_ = false;
    revision_ = document_->revision();
    inserting_ = false;
    done_ = end;
    // The place is told once something went in after it: a cursor standing where the fill goes
    // on would move on with it.
    if (caretPosition_ >= 0) {
        const int placed = std::exchange(caretPosition_, -1);
        caretAt_ = -1;
        emit CaretPlaced(placed);
    } else if (caretAt_ >= 0 && done_ >= caretAt_) {
        caretPosition_ = at_.position();
    }
    at_.setKeepPositionOnInsert(KeepsTail());
}

bool PaneFiller::Done() const
{
    return text_->Complete() && done_ == text_->Made().size();
}

void PaneFiller::Complete()
{
    timer_.stop();
    // What the user typed after the edge went in without undo recording: taken out and put back
    // once recording is on again, it is an undo step of its own after the text.
    QTextDocumentFragment tail;
    int from = -1;
    if (HasTail()) {
        from = at_.position();
        emit TailMoving(from);
        QTextCursor cursor = at_;
        cursor.clearSelection();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail = cursor.selection();
        inserting_ = true;
        cursor.removeSelectedText();
        inserting_ = false;
    }
    End();
    if (from >= 0) {
        QTextCursor cursor(document_);
        cursor.setPosition(from);
        cursor.beginEditBlock();
        cursor.insertFragment(tail);
        cursor.endEditBlock();
        emit TailMoved(from);
    }
    emit FillingChanged(false);
}

void PaneFiller::End()
{
    if (text_ && !undoable_)
        document_->setUndoRedoEnabled(true);
    if (text_ && undoable_ && steps_ > 0)
        emit UndoSteps(std::exchange(steps_, 0));
    caretAt_ = -1;
    if (caretPosition_ >= 0)
        emit CaretPlaced(std::exchange(caretPosition_, -1));
    text_.reset();
    done_ = 0;
    at_ = QTextCursor();
}
