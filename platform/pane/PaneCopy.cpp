/*
 * Offers a reader's text as text/plain alone, and calls for the whole of it only when the data is
 * retrieved.
 */
#include "PaneCopy.h"

#include "platform/pane/PaneReader.h"

namespace {

const QString PlainText = QStringLiteral("text/plain");

} // namespace

PaneCopy::PaneCopy(PaneReader *text)
    : text_(text)
{
    // As a child, the reader is deleted together with this object.
    text->setParent(this);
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
    return text_->Whole();
}
