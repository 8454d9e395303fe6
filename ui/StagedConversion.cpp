#include "ui/StagedConversion.h"

#include "conversion/EntitySubstitution.h"
#include "platform/pane/PaneReader.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// The conversions work straight on the QString's UTF-16 code units, so no text changes
// encoding on its way through and every code unit but the five characters comes back as it
// went in.
std::u16string_view CodeUnits(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()),
            static_cast<std::size_t>(text.size())};
}

// Source code units converted at least in one go.
constexpr qsizetype Piece = 256 * 1024;
// The longest entity reference ("&apos;", "&quot;") less one.
constexpr qsizetype ReferenceTail = 5;
constexpr qsizetype All = std::numeric_limits<qsizetype>::max();
// Source code units converted at most in one go.
constexpr qsizetype Stride = 4 * 1024 * 1024;

} // namespace

StagedConversion::StagedConversion(std::unique_ptr<PaneReader> source, Direction direction)
    : source_(std::move(source))
    , direction_(direction)
{
    if (source_->Reading())
        return;
    // A whole source: the result is sized once. Held as UTF-8, it is decoded only as each piece
    // needs it, and its length comes from the bytes: the five characters are ASCII in both forms.
    const QByteArrayView bytes = source_->Utf8();
    const qsizetype length = bytes.isNull() ? source_->Read().size() : source_->SizeHint();
    const qsizetype references =
        direction != Direction::Escape ? 0
        : bytes.isNull()
            ? qsizetype(EscapedLength(CodeUnits(source_->Read()))) - length
            : qsizetype(EscapedLength(std::string_view(bytes.data(), bytes.size()))) - bytes.size();
    exact_ = true;
    out_ = QString(length + references, Qt::Uninitialized);
}

StagedConversion::StagedConversion(const QString &source, Direction direction)
    : StagedConversion(std::make_unique<PaneReader>(source), direction)
{}

StagedConversion::~StagedConversion() = default;

qsizetype StagedConversion::MakeUpTo(qsizetype units)
{
    while (made_ < units && !complete_) {
        const qsizetype bound = exact_ ? out_.size() : All;
        // At most a Stride of the source at a time, so that a source decoded as it goes is
        // never decoded whole at once.
        const qsizetype wanted = std::min(Stride, std::max(Piece, std::min(units, bound) - made_));
        // The source as far as this piece needs it, and a reference's length beyond.
        source_->ReadUpTo(
            wanted >= All - converted_ - ReferenceTail ? All : converted_ + wanted + ReferenceTail);
        // The source from converted_ on; what it read before is forgotten as it goes.
        const QStringView source = source_->Read().sliced(converted_ - source_->Start());
        const bool whole = source_->ReadToEnd();
        const qsizetype sourceEnd = converted_ + source.size();
        qsizetype end = std::min(sourceEnd, converted_ + wanted);
        if (direction_ == Direction::UnEscape && !(whole && end == sourceEnd)) {
            // Cut before an '&' close to the end, so that no reference is split (a reference
            // holds no '&' but its first).
            for (qsizetype at = end - 1; at > std::max(converted_, end - 1 - ReferenceTail); --at)
                if (source[at - converted_] == u'&') {
                    end = at;
                    break;
                }
        }
        const std::u16string_view piece = CodeUnits(source.first(end - converted_));
        if (!exact_) {
            const qsizetype needed =
                made_ + (direction_ == Direction::Escape ? qsizetype(EscapedLength(piece))
                                                         : qsizetype(piece.size()));
            if (needed > out_.size())
                out_.resize(std::max(needed, 2 * out_.size()));
        }
        auto *out = reinterpret_cast<char16_t *>(out_.data());
        char16_t *written = direction_ == Direction::Escape ? EscapeInto(piece, out + made_)
                                                            : UnEscapeInto(piece, out + made_);
        made_ = written - out;
        converted_ = end;
        source_->Forget(converted_);
        if (whole && converted_ == sourceEnd) {
            // The source pane may take another text; this one is not needed any more.
            source_.reset();
            complete_ = true;
        }
    }
    return made_;
}

qsizetype StagedConversion::SizeHint() const
{
    if (exact_ || complete_)
        return exact_ && !complete_ ? out_.size() : made_;
    // What is made so far, and the rest of the source at the rate so far.
    const qsizetype rest = std::max<qsizetype>(source_->SizeHint() - converted_, 0);
    return made_ +
           (converted_ > 0 ? qsizetype(double(rest) * double(made_) / double(converted_)) : rest);
}

qsizetype StagedConversion::Characters()
{
    if (pairs_ < 0 && (exact_ || complete_))
        pairs_ = complete_                    ? SurrogatePairs(Made())
                 : source_->KnownPairs() >= 0 ? source_->KnownPairs()
                                              : SurrogatePairs(source_->Read());
    return SizeHint() - std::max<qsizetype>(pairs_, 0);
}

QString StagedConversion::WholeMade()
{
    if (out_.size() != made_)
        out_.truncate(made_);
    return out_;
}
