#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

// The program's texts and Qt's own (the standard buttons, the panes' context menus) in the
// user's language. Made right after the application object, before any window: while it lives,
// its translators are installed on the application. The language is the first of the user's
// languages (LANGUAGE, then LC_ALL, LC_MESSAGES or LANG, as QLocale::system() reads them) that
// the program is translated into; English, the texts of the sources, is the first that needs
// none. Without a translation the program shows its English texts and says nothing. Arabic,
// like every right-to-left language, turns the windows' layout around.
class Translations
{
public:
    explicit Translations(const QLocale &locale = QLocale::system());
    ~Translations();

    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // Where the program's translations are: the .qm files built from translations/*.ts.
    static QString Folder();

private:
    QTranslator program_;
    QTranslator qt_;
};
