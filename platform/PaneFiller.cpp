#include "platform/PaneFiller.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// What goes in before the window paints: far more than a screenful, a few milliseconds.
constexpr qsizetype FirstPiece = 64 * 1024;
// Each later turn of the event loop adds pieces of this size until its time is up.
constexpr qsizetype Piece = 32 * 1024;
constexpr qint64 TurnNanoseconds = 25 * 1000 * 1000;

} // namespace

PaneFiller::PaneFiller(QTextDocument *document, QObject *parent)
    : QObject(parent)
    , document_(document)
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &PaneFiller::Step);
}

void PaneFiller::Start(const QString &text)
{
    const bool wasFilling = Filling();
    timer_.stop();
    End();
    text_ = text;
    inserter_.emplace(QTextCursor(document_));
    // What a pane is given is no edit of the user's: nothing of it can be undone.
    document_->setUndoRedoEnabled(false);
    InsertUpTo(std::min(FirstPiece, text_.size()));
    if (done_ == text_.size()) {
        End();
        document_->setUndoRedoEnabled(true);
        if (wasFilling)
            emit FillingChanged(false);
        return;
    }
    timer_.start();
    if (!wasFilling)
        emit FillingChanged(true);
    emit Progressed(done_, text_.size());
}

void PaneFiller::Finish()
{
    if (!Filling())
        return;
    InsertUpTo(text_.size());
    Stop();
}

void PaneFiller::Stop()
{
    if (!Filling())
        return;
    timer_.stop();
    End();
    document_->setUndoRedoEnabled(true);
    emit FillingChanged(false);
}

void PaneFiller::Step()
{
    QElapsedTimer clock;
    clock.start();
    do
        InsertUpTo(std::min(done_ + Piece, text_.size()));
    while (done_ < text_.size() && clock.nsecsElapsed() < TurnNanoseconds);
    if (done_ == text_.size()) {
        Stop();
        return;
    }
    emit Progressed(done_, text_.size());
}

void PaneFiller::InsertUpTo(qsizetype end)
{
    // A piece never ends inside a CRLF or a surrogate pair.
    const QString &text = text_; // read only: never detach the shared text
    if (end < text.size() && ((text[end - 1] == u'\r' && text[end] == u'\n') ||
                              (text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())))
        ++end;
    if (end <= done_)
        return;
    inserting_ = true;
    QTextCursor cursor(document_);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    inserter_->Insert(cursor, QStringView(text).sliced(done_, end - done_));
    cursor.endEditBlock();
    inserting_ = false;
    done_ = end;
}

void PaneFiller::End()
{
    text_ = QString();
    done_ = 0;
    inserter_.reset();
}
