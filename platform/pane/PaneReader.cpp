#include "platform/pane/PaneReader.h"

#include "PaneCompactText.h"
#include "PaneDisplayLines.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A piece is read block by block; a turn of the event loop reads pieces for about this long.
constexpr int Piece = 16 * 1024;
constexpr qint64 TurnNanoseconds = 4 * 1000 * 1000;
// Bytes of held UTF-8 decoded at least in one go.
constexpr qsizetype DecodePiece = 256 * 1024;

} // namespace

PaneReader::PaneReader(const QTextDocument *document, int from, int to, QString styleBreak)
    : document_(document)
    , from_(from)
    , at_(from)
    , to_(to)
    , styleBreak_(std::move(styleBreak))
{
    text_.reserve(to - from);
    reader_.setInterval(0);
    connect(&reader_, &QTimer::timeout, this,
            [this] { ReadPieces(std::numeric_limits<qsizetype>::max(), TurnNanoseconds); });
    reader_.start();
}

PaneReader::PaneReader(QString text)
    : from_(0)
    , at_(0)
    , to_(0)
    , text_(std::move(text))
{}

PaneReader::PaneReader(std::shared_ptr<PaneCompactText> compact)
    : from_(0)
    , at_(0)
    , to_(0)
    , compact_(std::move(compact))
    // Every character as it was, a leading U+FEFF too.
    , decoder_(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)
{}

const QTextDocument *PaneReader::Reading() const
{
    return at_ < to_ ? document_.get() : nullptr;
}

bool PaneReader::ReadToEnd() const
{
    return compact_ ? decodedBytes_ == compact_->Bytes().size() : at_ == to_;
}

void PaneReader::Forget(qsizetype units)
{
    const qsizetype done = std::min(units - start_, text_.size());
    if (!compact_ || done <= 0)
        return;
    text_.remove(0, done);
    start_ += done;
}

QByteArrayView PaneReader::Utf8() const
{
    return compact_ ? QByteArrayView(compact_->Bytes()) : QByteArrayView();
}

qsizetype PaneReader::KnownPairs() const
{
    return compact_ ? compact_->SizeHint() - compact_->Characters() : -1;
}

void PaneReader::ReadUpTo(qsizetype units)
{
    if (compact_) {
        DecodeUpTo(units);
        return;
    }
    if (PaneReader *twin = Twin()) {
        twin->ReadUpTo(units);
        return;
    }
    ReadPieces(units, std::numeric_limits<qint64>::max());
}

void PaneReader::Keep()
{
    if (compact_) {
        DecodeUpTo(std::numeric_limits<qsizetype>::max());
        return;
    }
    // The twin read whole hands its text over at once (Follow).
    if (PaneReader *twin = Twin())
        twin->Keep();
    const bool reading = at_ < to_;
    if (reading && document_)
        text_ += PaneDisplayLines::Read(*document_, at_, End(), styleBreak_);
    at_ = to_;
    reader_.stop();
    if (reading)
        emit ReadWhole();
}

void PaneReader::Follow(PaneReader &twin)
{
    if (!Reading() || !twin.Reading() || !SamePart(twin))
        return;
    twin_ = &twin;
    reader_.stop();
    connect(&twin, &PaneReader::ReadWhole, this, [this, &twin] { ShareFrom(twin); });
    connect(&twin, &QObject::destroyed, this, [this] {
        if (at_ < to_)
            reader_.start();
    });
}

bool PaneReader::SamePart(const PaneReader &other) const
{
    return other.document_ == document_ && other.from_ == from_ && other.to_ == to_ &&
           other.styleBreak_ == styleBreak_;
}

bool PaneReader::ShareFrom(const PaneReader &done)
{
    if (!Reading() || done.Reading() || done.given_ || !SamePart(done))
        return false;
    text_ = done.text_;
    at_ = to_;
    reader_.stop();
    emit ReadWhole();
    return true;
}

const QString &PaneReader::Whole()
{
    Keep();
    return text_;
}

QString PaneReader::TakeWhole()
{
    Keep();
    given_ = true;
    return std::exchange(text_, QString());
}

qsizetype PaneReader::SizeHint() const
{
    if (compact_)
        return compact_->SizeHint();
    // Each position still to read is one code unit, or two for a CRLF.
    return text_.size() + (to_ - at_);
}

void PaneReader::ReadPieces(qsizetype units, qint64 nanoseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (at_ < to_ && text_.size() < units && clock.nsecsElapsed() < nanoseconds) {
        const int end = document_ ? std::min(End(), at_ + Piece) : at_;
        if (end <= at_) {
            at_ = to_;
            break;
        }
        text_ += PaneDisplayLines::Read(*document_, at_, end, styleBreak_);
        at_ = end;
    }
    if (at_ == to_ && reader_.isActive()) {
        reader_.stop();
        emit ReadWhole();
    }
}

void PaneReader::DecodeUpTo(qsizetype units)
{
    const QByteArrayView bytes(compact_->Bytes());
    if (decodedBytes_ == bytes.size())
        return;
    while (start_ + text_.size() < units && decodedBytes_ < bytes.size()) {
        // A byte gives at most one code unit; the decoder keeps a sequence cut at a piece's end
        // for the next piece, so a surrogate pair never comes apart.
        const qsizetype piece = std::min(bytes.size() - decodedBytes_,
                                         std::max(DecodePiece, units - start_ - text_.size()));
        const QByteArrayView part = bytes.sliced(decodedBytes_, piece);
        const qsizetype had = text_.size();
        text_.resize(had + decoder_.requiredSpace(part.size()));
        const QChar *end = decoder_.appendToBuffer(text_.data() + had, part);
        text_.truncate(end - text_.constData());
        decodedBytes_ += piece;
    }
    if (decodedBytes_ == bytes.size())
        emit ReadWhole();
}

PaneReader *PaneReader::Twin() const
{
    return twin_ && twin_->Reading() ? twin_.get() : nullptr;
}

int PaneReader::End() const
{
    // The pane keeps the document as it was until it is read; should it not, the reader takes
    // what there is rather than reading beyond its end.
    return std::clamp(to_, at_, document_->characterCount() - 1);
}
