#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Qt turns the layout around when the loaded translation says "RTL" here; each .ts carries it,
// so that a right-to-left language is shown mirrored even where Qt's own translations are
// missing.
[[maybe_unused]] const struct
{
    const char *source;
    const char *comment;
} layoutDirection =
    QT_TRANSLATE_NOOP3("QGuiApplication", "QT_LAYOUT_DIRECTION",
                       "Translate this string to the string 'LTR' in left-to-right languages or "
                       "to 'RTL' in right-to-left languages (such as Hebrew and Arabic) to get "
                       "proper widget layout.");

bool IsEnglish(const QLocale &language)
{
    return language.language() == QLocale::English || language.language() == QLocale::C;
}

} // namespace

Translations::Translations(const QLocale &locale)
{
    for (const QString &name : locale.uiLanguages()) {
        const QLocale language(name);
        if (IsEnglish(language))
            break;
        if (!program_.load(language, QStringLiteral("palvern"), QStringLiteral("_"), Folder()))
            continue;
        QCoreApplication::installTranslator(&program_);
        // Qt's own texts in the same language, where the system has them.
        if (qt_.load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qt_);
        return;
    }
}

Translations::~Translations()
{
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&program_);
}

QString Translations::Folder()
{
    return QStringLiteral(":/i18n");
}
