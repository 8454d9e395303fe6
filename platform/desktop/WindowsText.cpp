#include "WindowsText.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qwindowsmime_p.h>

#include <algorithm>
#include <cstring>

namespace {

const QString PlainText = QStringLiteral("text/plain");
// Asked for by PastedText; Qt's conversion would give it for any type starting "text/plain".
const QString Utf8Text = QStringLiteral("text/plain;charset=utf-8");

FORMATETC UnicodeText()
{
    return {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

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
        QString text;
        if (medium.tymed == TYMED_HGLOBAL) {
            if (const auto *units = static_cast<const wchar_t *>(GlobalLock(medium.hGlobal))) {
                // The text ends at its NUL, or where the memory does. Its units as they are:
                // QString::fromWCharArray would take a leading byte order mark for its own.
                const SIZE_T most = GlobalSize(medium.hGlobal) / sizeof(wchar_t);
                text = QString(reinterpret_cast<const QChar *>(units),
                               qsizetype(std::find(units, units + most, L'\0') - units));
                GlobalUnlock(medium.hGlobal);
            }
        }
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
