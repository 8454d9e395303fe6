#include "platform/desktop/PastedText.h"

#ifdef PALVERN_HAVE_X11
#include "X11Selection.h"
#endif
#ifdef Q_OS_WIN
#include "WindowsText.h"
#endif

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

namespace {

QString FromUtf8(const QByteArray &bytes)
{
    // Every character kept, a byte order mark at the start too.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(bytes);
}

} // namespace

QString PastedText(const QMimeData &data)
{
#ifdef Q_OS_WIN
    // Windows' text as it is, every line break and a leading byte order mark kept.
    KeepWindowsTextExact();
#endif
#ifdef PALVERN_HAVE_X11
    // Another program's text on X11's clipboard or selection: its own bytes, read over a
    // connection of this program's own.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
            if (&data != clipboard->mimeData(mode))
                continue;
            if (std::optional<QString> text = ReadX11Selection(mode == QClipboard::Clipboard))
                return *std::move(text);
        }
    }
#endif
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    if (data.hasFormat(utf8)) {
        if (const QByteArray bytes = data.data(utf8); !bytes.isEmpty())
            return FromUtf8(bytes);
    }
    // X11's own name for UTF-8 text, which Qt lists as text/plain; asking for it costs nothing
    // elsewhere, or where the owner does not offer it.
    if (const QByteArray bytes = data.data(QStringLiteral("UTF8_STRING")); !bytes.isEmpty())
        return FromUtf8(bytes);
    return data.hasText() ? data.text() : QString();
}
