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
    // Windows' text as it is, every line break and a leading byte order mark kept: another
    // program's on the clipboard read in a thread, any other (a drop, this program's own) as
    // the conversion gives it, without a round trip through UTF-8.
    KeepWindowsTextExact();
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        if (QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard && &data == clipboard->mimeData(QClipboard::Clipboard)) {
            if (std::optional<QString> text = ReadWindowsClipboard())
                return *std::move(text);
        }
        return data.hasText() ? data.text() : QString();
    }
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
