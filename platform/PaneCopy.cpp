#include "platform/PaneCopy.h"

#include "platform/DisplayLines.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <algorithm>

namespace {

const QString PlainText = QStringLiteral("text/plain");
// A piece is read block by block; a turn of the event loop reads pieces for about this long.
constexpr int Piece = 16 * 1024;
constexpr qint64 TurnNanoseconds = 4 * 1000 * 1000;

} // namespace

PaneCopy::PaneCopy(const QTextDocument *document, int from, int to, QString styleBreak)
    : document_(document)
    , at_(from)
    , to_(to)
    , styleBreak_(std::move(styleBreak))
{
    text_.reserve(to - from);
    reader_.setInterval(0);
    connect(&reader_, &QTimer::timeout, this, &PaneCopy::ReadPiece);
    reader_.start();
}

const QTextDocument *PaneCopy::Reading() const
{
    return at_ < to_ ? document_.get() : nullptr;
}

void PaneCopy::Keep() const
{
    if (at_ < to_ && document_)
        text_ += DisplayLines::Read(*document_, at_, End(), styleBreak_);
    at_ = to_;
    reader_.stop();
}

int PaneCopy::End() const
{
    // The pane keeps the document as it was until the copy is read; should it not, the copy
    // reads what there is rather than beyond its end.
    return std::clamp(to_, at_, document_->characterCount() - 1);
}

void PaneCopy::ReadPiece()
{
    if (!document_) {
        reader_.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (at_ < to_ && clock.nsecsElapsed() < TurnNanoseconds) {
        const int end = std::min(End(), at_ + Piece);
        if (end <= at_) {
            at_ = to_;
            break;
        }
        text_ += DisplayLines::Read(*document_, at_, end, styleBreak_);
        at_ = end;
    }
    if (at_ == to_)
        reader_.stop();
}

QStringList PaneCopy::formats() const
{
    return {PlainText};
}

bool PaneCopy::hasFormat(const QString &mimeType) const
{
    return mimeType == PlainText;
}

QVariant PaneCopy::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != PlainText)
        return QMimeData::retrieveData(mimeType, type);
    Keep();
    return text_;
}
