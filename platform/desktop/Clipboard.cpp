#include "platform/desktop/Clipboard.h"

#include "platform/desktop/PastedText.h"

#include "X11EventTime.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace {

ClipboardError CannotOpen()
{
    return ClipboardError(
        QCoreApplication::translate("Clipboard", "Cannot open clipboard").toStdString());
}

QClipboard &DesktopClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw CannotOpen();
    return *clipboard;
}

} // namespace

QString SystemClipboard::Text() const
{
    const QMimeData *data = DesktopClipboard().mimeData(QClipboard::Clipboard);
    return data ? PastedText(*data) : QString();
}

void SystemClipboard::SetText(const QString &text)
{
    QClipboard &clipboard = DesktopClipboard();
    // A fresh QMimeData holding only the text: whatever the clipboard held before, in any
    // format, goes.
    auto *data = new QMimeData;
    data->setText(text);
    // The copy is the user's latest wish and must win over any program that took the clipboard
    // since the click that asked for it (on X11 the claim's time stamp decides).
    RefreshX11EventTime();
    clipboard.setMimeData(data, QClipboard::Clipboard);
    // The desktop may refuse the text (another program holds the clipboard, no clipboard
    // service): read it back rather than report a copy that did not happen.
    const QMimeData *now = clipboard.mimeData(QClipboard::Clipboard);
    if (!now || !now->hasText() || now->text() != text)
        throw CannotOpen();
}
