#include "WindowsText.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qwindowsmime_p.h>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const QString PlainText = QStringLiteral("text/plain");
// Asked for by PastedText; Qt's conversion would give it for any type starting "text/plain".
const QString Utf8Text = QStringLiteral("text/plain;charset=utf-8");

FORMATETC UnicodeText()
{
    return {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The text of CF_UNICODETEXT memory: it ends at its NUL, or where the memory does. Its units as
// they are: QString::fromWCharArray would take a leading byte order mark for its own.
QString Units(HGLOBAL memory)
{
    QString text;
    if (const auto *units = static_cast<const wchar_t *>(GlobalLock(memory))) {
        const SIZE_T most = GlobalSize(memory) / sizeof(wchar_t);
        text = QString(reinterpret_cast<const QChar *>(units),
                       qsizetype(std::find(units, units + most, L'\0') - units));
        GlobalUnlock(memory);
    }
    return text;
}

// Another program may hold the clipboard open for a moment: a read tries this often, this far
// apart.
constexpr int kOpenAttempts = 5;
constexpr DWORD kOpenPauseMs = 20;

class ExactText final : public QNativeInterface::Private::QWindowsMime
{
public:
    bool canConvertFromMime(const FORMATETC &format, const QMimeData *data) const override
    {
        return format.cfFormat == CF_UNICODETEXT && (format.tymed & TYMED_HGLOBAL) &&
               data->hasText();
    }

    bool convertFromMime(const FORMATETC &format, const QMimeData *data,
                         STGMEDIUM *medium) const override
    {
        if (!canConvertFromMime(format, data))
            return false;
        const QString text = data->text();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(text.size() + 1) * sizeof(wchar_t));
        if (!memory)
            return false;
        auto *units = static_cast<wchar_t *>(GlobalLock(memory));
        if (!units) {
            GlobalFree(memory);
            return false;
        }
        std::memcpy(units, text.utf16(), size_t(text.size()) * sizeof(wchar_t));
        units[text.size()] = L'\0';
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return true;
    }

    QList<FORMATETC> formatsForMime(const QString &mimeType, const QMimeData *data) const override
    {
        if (mimeType == PlainText && data->hasText())
            return {UnicodeText()};
        return {};
    }

    bool canConvertToMime(const QString &mimeType, IDataObject *object) const override
    {
        FORMATETC format = UnicodeText();
        return (mimeType == PlainText || mimeType == Utf8Text) &&
               object->QueryGetData(&format) == S_OK;
    }

    QVariant convertToMime(const QString &mimeType, IDataObject *object,
                           QMetaType type) const override
    {
        if (!canConvertToMime(mimeType, object))
            return {};
        FORMATETC format = UnicodeText();
        STGMEDIUM medium{};
        if (object->GetData(&format, &medium) != S_OK)
            return {};
        const QString text = medium.tymed == TYMED_HGLOBAL ? Units(medium.hGlobal) : QString();
        ReleaseStgMedium(&medium);
        if (mimeType == Utf8Text || type.id() == QMetaType::QByteArray)
            return text.toUtf8();
        return text;
    }

    QString mimeForFormat(const FORMATETC &format) const override
    {
        return format.cfFormat == CF_UNICODETEXT ? PlainText : QString();
    }
};

} // namespace

void KeepWindowsTextExact()
{
    using QNativeInterface::Private::QWindowsApplication;
    static bool registered = false;
    if (registered || !qGuiApp)
        return;
    auto *windows = qGuiApp->nativeInterface<QWindowsApplication>();
    if (!windows)
        return;
    // Lives as long as the program: the platform keeps the pointer until it goes.
    static ExactText exact;
    windows->registerMime(&exact);
    registered = true;
}

std::optional<QString> ReadWindowsClipboard()
{
    using QNativeInterface::Private::QWindowsApplication;
    if (!qGuiApp || !qGuiApp->nativeInterface<QWindowsApplication>())
        return std::nullopt;
    // This program's own text is Qt's to give (and the owner's window would be asked to render
    // it from this very thread).
    QClipboard *own = QGuiApplication::clipboard();
    if (!own || own->ownsClipboard())
        return std::nullopt;
    // A large text takes a while to come: the window repaints and answers the desktop
    // meanwhile, and takes the user's input when it is in.
    std::optional<QString> text;
    QEventLoop wait;
    const std::unique_ptr<QThread> reader(QThread::create([&] {
        for (int attempt = 1; !OpenClipboard(nullptr); ++attempt) {
            if (attempt == kOpenAttempts)
                return;
            Sleep(kOpenPauseMs);
        }
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
            text = Units(data);
        CloseClipboard();
    }));
    QObject::connect(reader.get(), &QThread::finished, &wait, &QEventLoop::quit);
    reader->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    reader->wait();
    return text;
}
