#include "ui/StagedConversion.h"

#include "conversion/EntitySubstitution.h"
#include "platform/pane/PaneReader.h"

#include <algorithm>
#include <limits>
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

} // namespace

StagedConversion::StagedConversion(std::unique_ptr<PaneReader> source, Direction direction)
    : source_(std::move(source))
    , direction_(direction)
{
    if (source_->Reading())
        return;
    // A whole source: the result is sized once.
    const QStringView text = source_->Read();
    exact_ = true;
    out_ = QString(direction == Direction::Escape ? qsizetype(EscapedLength(CodeUnits(text)))
                                                  : text.size(),
                   Qt::Uninitialized);
}

StagedConversion::StagedConversion(const QString &source, Direction direction)
    : StagedConversion(std::make_unique<PaneReader>(source), direction)
{}

StagedConversion::~StagedConversion() = default;

qsizetype StagedConversion::MakeUpTo(qsizetype units)
{
    while (made_ < units && !complete_) {
        const qsizetype bound = exact_ ? out_.size() : All;
        const qsizetype wanted = std::max(Piece, std::min(units, bound) - made_);
        // The source as far as this piece needs it, and a reference's length beyond.
        source_->ReadUpTo(
            wanted >= All - converted_ - ReferenceTail ? All : converted_ + wanted + ReferenceTail);
        const QStringView source = source_->Read();
        const bool whole = !source_->Reading();
        qsizetype end = std::min(source.size(), converted_ + wanted);
        if (direction_ == Direction::UnEscape && !(whole && end == source.size())) {
            // Cut before an '&' close to the end, so that no reference is split (a reference
            // holds no '&' but its first).
            for (qsizetype at = end - 1; at > std::max(converted_, end - 1 - ReferenceTail); --at)
                if (source[at] == u'&') {
                    end = at;
                    break;
                }
        }
        const std::u16string_view piece = CodeUnits(source.sliced(converted_, end - converted_));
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
        if (whole && converted_ == source.size()) {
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
        pairs_ = SurrogatePairs(complete_ ? Made() : source_->Read());
    return SizeHint() - std::max<qsizetype>(pairs_, 0);
}

QString StagedConversion::WholeMade()
{
    if (out_.size() != made_)
        out_.truncate(made_);
    return out_;
}
