#include "PaneCompactText.h"

#include "PaneThresholds.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Every character back as it was, a leading U+FEFF too.
QString Decoded(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

std::shared_ptr<PaneCompactText> PaneCompactText::From(PaneText &text)
{
    if (!text.Complete() || text.SizeHint() <= PaneThresholds::PiecewiseRead)
        return nullptr;
    const QString whole = text.Whole();
    // The encoder counts a lone surrogate as an error: such a text stays UTF-16.
    QStringEncoder encoder(QStringConverter::Utf8);
    QByteArray bytes = encoder.encode(whole);
    if (encoder.hasError())
        return nullptr;
    return std::shared_ptr<PaneCompactText>(
        new PaneCompactText(std::move(bytes), whole.size(), text.Characters()));
}

PaneCompactText::PaneCompactText(QByteArray bytes, qsizetype size, qsizetype characters)
    : bytes_(std::move(bytes))
    , size_(size)
    , characters_(characters)
{}

QStringView PaneCompactText::Made() const
{
    if (decoded_.isNull())
        decoded_ = Decoded(bytes_);
    return decoded_;
}

QString PaneCompactText::WholeMade()
{
    // Decoded for the asker alone: the pane keeps the bytes only.
    return decoded_.isNull() ? Decoded(bytes_) : decoded_;
}
