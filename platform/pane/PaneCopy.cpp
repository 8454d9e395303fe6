#include "PaneCopy.h"

#include "PaneCompactText.h"
#include "platform/desktop/X11PiecewiseAnswer.h"
#include "platform/pane/PaneReader.h"

#include <algorithm>
#include <utility>

namespace {

const QString PlainText = QStringLiteral("text/plain");

} // namespace

// A transfer of the copy's text as UTF-8: from the reader as far as it has read, reading on
// where it needs more, and from the UTF-8 the copy keeps once it keeps it so. Should the copy go
// first (the clipboard given another), it takes the rest with it.
class PaneCopy::Pieces : public TextInPieces::Transfer
{
public:
    explicit Pieces(const PaneCopy &copy)
        : copy_(&copy)
    {
        copy.transfers_.push_back(this);
    }
    ~Pieces() override
    {
        if (copy_)
            std::erase(copy_->transfers_, this);
    }
    Pieces(const Pieces &) = delete;
    Pieces &operator=(const Pieces &) = delete;

    QByteArray Next(qsizetype units) override
    {
        QByteArray piece;
        if (!copy_ || copy_->compact_) {
            const QByteArray &bytes = copy_ ? copy_->compact_->Bytes() : rest_;
            piece = bytes.mid(bytes_, units);
        } else {
            PaneReader &reader = *copy_->text_;
            if (reader.Read().size() < units_ + units && reader.Reading())
                reader.ReadUpTo(units_ + units);
            const QStringView rest = reader.Read().sliced(units_);
            QStringView part = rest.first(std::min(rest.size(), units));
            // A surrogate pair goes in one piece, whether the piece ends where the reader has
            // read so far or short of it.
            if (!part.isEmpty() && part.back().isHighSurrogate() &&
                (part.size() < rest.size() || reader.Reading()))
                part.chop(1);
            piece = part.toUtf8();
            units_ += part.size();
        }
        bytes_ += piece.size();
        return piece;
    }

    void Orphan(QByteArray whole)
    {
        rest_ = std::move(whole);
        copy_ = nullptr;
    }

private:
    const PaneCopy *copy_;
    qsizetype units_ = 0; // of the reader's text, given so far
    qsizetype bytes_ = 0; // of its UTF-8
    QByteArray rest_;     // the whole text's UTF-8, once the copy went
};

PaneCopy::PaneCopy(PaneReader *text)
    : text_(text)
{
    text->setParent(this);
    AnswerX11InPieces();
    // Once the event loop is on: readers of one part share the text as they take it.
    connect(
        text, &PaneReader::ReadWhole, this,
        [this] {
            const QString whole = text_->Whole();
            PaneCompactText::Make(whole, whole.size() - PaneText::SurrogatePairs(whole), this,
                                  [this](std::shared_ptr<PaneCompactText> compact) {
                                      compact_ = std::move(compact);
                                      text_->TakeWhole();
                                  });
        },
        Qt::QueuedConnection);
}

PaneCopy::PaneCopy(std::shared_ptr<PaneCompactText> text)
    : compact_(std::move(text))
{}

PaneCopy::PaneCopy(std::shared_ptr<PaneText> text)
    : whole_(std::move(text))
{}

PaneCopy::~PaneCopy()
{
    // Only a text still being read goes out in pieces (StartTransfer).
    for (Pieces *transfer : std::exchange(transfers_, {}))
        transfer->Orphan(compact_ ? compact_->Bytes() : text_->Whole().toUtf8());
}

void PaneCopy::Compacted(const PaneText *was, std::shared_ptr<PaneCompactText> compact)
{
    if (!whole_ || whole_.get() != was)
        return;
    compact_ = std::move(compact);
    whole_.reset();
}

QStringList PaneCopy::formats() const
{
    return {PlainText};
}

bool PaneCopy::hasFormat(const QString &mimeType) const
{
    return mimeType == PlainText;
}

std::unique_ptr<TextInPieces::Transfer> PaneCopy::StartTransfer() const
{
    // A text read whole goes in one piece.
    if (compact_ || !text_ || !text_->Reading())
        return nullptr;
    return std::make_unique<Pieces>(*this);
}

QVariant PaneCopy::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != PlainText)
        return QMimeData::retrieveData(mimeType, type);
    if (compact_) {
        // The clipboard of X11 and others asks for bytes: they are there already.
        if (type.id() == QMetaType::QByteArray)
            return compact_->Bytes();
        return compact_->Whole();
    }
    return whole_ ? whole_->Whole() : text_->Whole();
}
