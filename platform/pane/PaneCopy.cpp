#include "PaneCopy.h"

#include "PaneCompactText.h"
#include "platform/pane/PaneReader.h"

namespace {

const QString PlainText = QStringLiteral("text/plain");

} // namespace

PaneCopy::PaneCopy(PaneReader *text)
    : text_(text)
{
    text->setParent(this);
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

PaneCopy::~PaneCopy() = default;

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
