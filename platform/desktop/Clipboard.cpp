#include "platform/desktop/Clipboard.h"

#include "platform/desktop/PastedText.h"

#ifdef PALVERN_HAVE_X11
#include "X11EventTime.h"
#endif
#ifdef Q_OS_WIN
#include "WindowsText.h"
#endif

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace {

ClipboardError CannotOpen()
{
    return ClipboardError(
        QCoreApplication::translate("Clipboard", "Cannot open clipboard").toStdString());
}

QClipboard &DesktopClipboard()
{
#ifdef Q_OS_WIN
    KeepWindowsTextExact();
#endif
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw CannotOpen();
    return *clipboard;
}

// Whether the clipboard now holds exactly the text.
bool Holds(const QClipboard &clipboard, const QString &text)
{
    // Windows' clipboard: Qt reports a refused copy with a warning alone, and the text read back
    // may be the refused one; the copy took only if the program owns the clipboard now.
    if (QGuiApplication::platformName() == QLatin1String("windows") && !clipboard.ownsClipboard())
        return false;
    const QMimeData *now = clipboard.mimeData(QClipboard::Clipboard);
    return now && now->hasText() && now->text() == text;
}

// Another program may hold the clipboard open for a moment (on Windows, while it does, no other
// program can open it): a copy tries this often, this far apart, before it says it failed.
constexpr int kCopyAttempts = 3;
constexpr unsigned long kCopyPauseMs = 100;

} // namespace

QString SystemClipboard::Text() const
{
    const QMimeData *data = DesktopClipboard().mimeData(QClipboard::Clipboard);
    return data ? PastedText(*data) : QString();
}

void SystemClipboard::SetText(const QString &text)
{
    QClipboard &clipboard = DesktopClipboard();
    for (int attempt = 1;; ++attempt) {
        // A fresh QMimeData holding only the text: whatever the clipboard held before, in any
        // format, goes.
        auto *data = new QMimeData;
        data->setText(text);
#ifdef PALVERN_HAVE_X11
        // The copy is the user's latest wish and must win over any program that took the
        // clipboard since the click that asked for it (on X11 the claim's time stamp decides).
        RefreshX11EventTime();
#endif
        clipboard.setMimeData(data, QClipboard::Clipboard);
        // The desktop may refuse the text (another program holds the clipboard, no clipboard
        // service): read it back rather than report a copy that did not happen.
        if (Holds(clipboard, text))
            return;
        if (attempt == kCopyAttempts)
            throw CannotOpen();
        QThread::msleep(kCopyPauseMs);
    }
}
