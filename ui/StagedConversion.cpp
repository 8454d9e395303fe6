#include "ui/StagedConversion.h"

#include "conversion/EntitySubstitution.h"

#include <algorithm>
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

} // namespace

StagedConversion::StagedConversion(const QString &source, Direction direction)
    : source_(source)
    , direction_(direction)
    , out_(direction == Direction::Escape ? static_cast<qsizetype>(EscapedLength(CodeUnits(source)))
                                          : source.size(),
           Qt::Uninitialized)
{}

qsizetype StagedConversion::MakeUpTo(qsizetype units)
{
    auto *out = reinterpret_cast<char16_t *>(out_.data());
    while (made_ < units && !Complete()) {
        const qsizetype wanted = std::max(Piece, std::min(units, out_.size()) - made_);
        qsizetype end = std::min(source_.size(), converted_ + wanted);
        if (direction_ == Direction::UnEscape && end < source_.size()) {
            // Cut before an '&' close to the end, so that no reference is split (a reference
            // holds no '&' but its first).
            for (qsizetype at = end - 1; at > std::max(converted_, end - 1 - ReferenceTail); --at)
                if (std::as_const(source_)[at] == u'&') {
                    end = at;
                    break;
                }
        }
        const std::u16string_view piece =
            CodeUnits(QStringView(source_).sliced(converted_, end - converted_));
        char16_t *written = direction_ == Direction::Escape ? EscapeInto(piece, out + made_)
                                                            : UnEscapeInto(piece, out + made_);
        made_ = written - out;
        converted_ = end;
        if (converted_ == source_.size()) {
            // The source pane may take another text; this one is not needed any more.
            source_ = QString();
            complete_ = true;
        }
    }
    return made_;
}

qsizetype StagedConversion::Characters()
{
    if (pairs_ < 0)
        pairs_ = SurrogatePairs(complete_ ? Made() : QStringView(source_));
    return SizeHint() - pairs_;
}

QString StagedConversion::WholeMade()
{
    if (out_.size() != made_)
        out_.truncate(made_);
    return out_;
}
