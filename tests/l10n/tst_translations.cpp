// The translations. Every .ts file is complete and built into the program. In every language
// the accelerators hold: all captions of one action button underline the same letter, so that
// Alt with it runs the button's current action whatever was picked; the two buttons' letters
// differ from each other and from the menu bar's; each menu level's entries differ; "&&" shows
// one ampersand. Every accessible name and description is in the language, and no name is said
// twice on the way in to a control. The buttons, the conversion and the clipboard work alike in
// every language,
// Arabic turns the window around, and start-up picks the language from the environment.

#include "tests/l10n/WindowTexts.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/Translations.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <QXmlStreamReader>

#include <optional>

namespace {

// Takes the language codes from the names of the built files: "palvern_pt_BR.qm" loses its first 8
// characters and its last 3 and gives "pt_BR". The data functions make their rows from this list,
// so a newly built language is tested without a change here.
QStringList BuiltLanguages()
{
    QStringList languages;
    for (const QString &file : QDir(Translations::Folder()).entryList({"palvern_*.qm"}))
        languages << file.mid(int(strlen("palvern_"))).chopped(3);
    return languages;
}

// The letter that a caption's single '&' underlines; an error for no mark, two marks, or a
// mark before no letter. "&&" is one shown ampersand.
std::optional<QChar> Mnemonic(const QString &caption, QString *error)
{
    // "Paste && &Escape && Copy" gives 'E': both pairs are stepped over and the single mark is
    // taken.
    std::optional<QChar> letter;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            // Skips the second '&' of the pair, which would otherwise be read as a mark of its
            // own.
            ++i;
            continue;
        }
        // The end is tested first, so a closing '&' is reported and the index stays inside the
        // caption.
        if (i + 1 == caption.size() || !caption[i + 1].isLetterOrNumber()) {
            *error = QStringLiteral("a mark before no letter in \"%1\"").arg(caption);
            return std::nullopt;
        }
        if (letter) {
            *error = QStringLiteral("two marks in \"%1\"").arg(caption);
            return std::nullopt;
        }
        // Upper case makes "&e" and "&E" count as the same letter when captions are compared.
        letter = caption[i + 1].toUpper();
    }
    if (!letter)
        *error = QStringLiteral("no mark in \"%1\"").arg(caption);
    return letter;
}

// Declares both the letter and a variable named error, so it can stand only once in a scope; the
// loops below give each use a block of its own. On a bad caption it returns from the calling test
// function.
#define QVERIFY_MNEMONIC(letter, caption)                                                          \
    QString error;                                                                                 \
    const std::optional<QChar> letter = Mnemonic(caption, &error);                                 \
    QVERIFY2(letter, qPrintable(error))

// Parks each "&&" as the character 1 while the single marks are removed, then turns it into one
// '&'. "&Escape && Copy" becomes "Escape & Copy"; removing the marks straight away would lose the
// shown ampersand too.
QString ShownText(QString caption)
{
    return caption.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// One action button and its drop-down entries, and what each entry's action does.
struct ButtonCase
{
    const char *button;
    struct Entry
    {
        const char *action;
        // The result is expected on the clipboard as well as in the output pane.
        bool copies;
        // The input is taken from the clipboard and is expected in the source pane afterwards.
        bool pastes;
    };
    std::vector<Entry> entries;
    // Gives the expected output for an input, worked out in this test and not by the program.
    QString (*convert)(const QString &);
};

// The ampersand has to go first. "<" becomes "&lt;", and a later replacement of '&' would spoil
// that to "&amp;lt;".
QString Escaped(const QString &text)
{
    QString result = text;
    return result.replace("&", "&amp;")
        .replace("'", "&apos;")
        .replace("\"", "&quot;")
        .replace("<", "&lt;")
        .replace(">", "&gt;");
}

// The reverse order of Escaped: "&amp;" goes last, so "&amp;lt;" becomes "&lt;" and stops there.
// Replaced first, it would leave an "&lt;" that the next steps turn into "<".
QString Unescaped(const QString &text)
{
    QString result = text;
    return result.replace("&apos;", "'")
        .replace("&quot;", "\"")
        .replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&amp;", "&");
}

// The names are the object names by which the tests find the buttons and actions. Both the
// accelerator test and the button test walk this table, so an entry added here is checked by both.
const std::vector<ButtonCase> kButtons = {
    {"btnEscape",
     {{"Escape1", false, false}, {"EscapeCopy1", true, false}, {"PasteEscapeCopy1", true, true}},
     Escaped},
    {"btnUnescape",
     {{"Unescape1", false, false},
      {"UnescapeCopy1", true, false},
      {"PasteUnescapeCopy1", true, true}},
     Unescaped},
};

// Today's English texts, exactly.
const QStringList kEnglishTexts = {
    "direction=ltr",
    "title=" PALVERN_TEST_PRODUCT_NAME "  " PALVERN_TEST_VERSION,
    "frameSource=Source text:",
    "frameDest=Output text :",
    "btnEscape=&Escape",
    "btnUnescape=&Unescape",
    "Exit1=&File",
    "Help1=&Help",
    "Exit2=&Exit",
    "OnlineManual1=&Online Manual",
    "About1=&About",
    "Escape1=&Escape",
    "EscapeCopy1=&Escape && Copy",
    "PasteEscapeCopy1=Paste && &Escape && Copy",
    "Unescape1=&Unescape",
    "UnescapeCopy1=&Unescape && Copy",
    "PasteUnescapeCopy1=Paste && &Unescape && Copy",
    "Label4=It is a freeware!",
    "about.title=About",
    "about.Label1=Version:",
    "about.Label4=It is a freeware!",
    "about.Label2=Official site:",
    "about.Label3=Support:",
    "about.OKButton=OK",
    "contextMenu=&Undo\tCtrl+Z",
};

// A node of the accessibility tree as a screen reader meets it: its name, its description, and
// the names of the nodes it is reached through.
struct SpokenNode
{
    QAccessibleInterface *node;
    QStringList path;
};

void CollectSpoken(QAccessibleInterface *node, QStringList path, QList<SpokenNode> &nodes)
{
    nodes << SpokenNode{node, path};
    path << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *child = node->child(i))
            CollectSpoken(child, path, nodes);
}

bool IsMenu(QAccessible::Role role)
{
    return role == QAccessible::MenuItem || role == QAccessible::PopupMenu ||
           role == QAccessible::ButtonMenu || role == QAccessible::MenuBar;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyTranslationIsCompleteAndBuilt_data();
    void everyTranslationIsCompleteAndBuilt();
    void accelerators_data();
    void accelerators();
    void dropDownKeysInEveryLanguage_data();
    void dropDownKeysInEveryLanguage();
    void mnemonicsKeepLettersJoined_data();
    void mnemonicsKeepLettersJoined();
    void accessibleTextsAreTranslated_data();
    void accessibleTextsAreTranslated();
    void buttonsWorkInEveryLanguage_data();
    void buttonsWorkInEveryLanguage();
    void startup_data();
    void startup();

private:
    // Installs the language's translation (none for English) for the current test function.
    void Install(const QString &language);

    // Stays installed until the next Install() or the end of the test object; a QTranslator takes
    // itself out of the application when it is destroyed.
    std::unique_ptr<QTranslator> translator_;
    // One folder serves all start-up rows and is deleted with the test object.
    QTemporaryDir runtime_;
};

void TestTranslations::Install(const QString &language)
{
    // Comes before the early return, so that an English row following another language does not
    // keep that language's texts.
    translator_.reset();
    if (language.isEmpty())
        return;
    translator_ = std::make_unique<QTranslator>();
    QVERIFY(translator_->load("palvern_" + language, Translations::Folder()));
    QVERIFY(QCoreApplication::installTranslator(translator_.get()));
}

void TestTranslations::everyTranslationIsCompleteAndBuilt_data()
{
    QTest::addColumn<QString>("file");
    const QDir folder(PALVERN_TRANSLATIONS_DIR);
    const QStringList files = folder.entryList({"palvern_*.ts"});
    // A wrong or empty folder fails here instead of leaving no file to check.
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << folder.filePath(file);
}

void TestTranslations::everyTranslationIsCompleteAndBuilt()
{
    QFETCH(QString, file);

    // "palvern_pt_BR.ts" gives "pt_BR", the same form as BuiltLanguages() returns, so the two can
    // be compared directly.
    const QString language = QFileInfo(file).completeBaseName().mid(int(strlen("palvern_")));
    QVERIFY2(BuiltLanguages().contains(language), "the program does not carry it");
    QVERIFY2(QFile::exists(PALVERN_SHARE_L10N_DIR "/" + language + ".txt"),
             "the desktop entry and the metainfo have no texts for it");

    QFile ts(file);
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    int messages = 0;
    // Holds the latest source text, which stands before its translation in a message, so that a
    // failure can name the text concerned.
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The language declared inside the file has to agree with the one in its name.
        if (xml.name() == QLatin1String("TS"))
            QCOMPARE(xml.attributes().value("language").toString(), language);
        else if (xml.name() == QLatin1String("message"))
            ++messages;
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // Qt's tools mark an entry that is not finished, or no longer used, with a type
            // attribute; a finished one has none.
            const QString type = xml.attributes().value("type").toString();
            QVERIFY2(type.isEmpty(), qPrintable(type + ": " + source));
            // The default mode treats a child element as an error; here its text is joined to the
            // entry's own.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable("untranslated: " + source));
        } else if (xml.name() == QLatin1String("numerusform")) {
            QVERIFY2(!xml.readElementText().isEmpty(), qPrintable("a plural form of " + source));
        }
    }
    // The loop also ends at malformed XML, since atEnd() is true after an error. Without this
    // check a broken file would pass on the part read so far.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // A well-formed file without messages passes through the loop with no check made, so it is
    // caught here.
    QVERIFY(messages > 0);
}

void TestTranslations::accelerators_data()
{
    QTest::addColumn<QString>("language");
    // The empty language stands for English: Install() then loads nothing and the source texts
    // show.
    QTest::newRow("en") << QString();
    for (const QString &language : BuiltLanguages())
        QTest::newRow(qPrintable(language)) << language;
}

void TestTranslations::accelerators()
{
    QFETCH(QString, language);
    // Comes before the window is made, so its texts are set with the translator in place.
    Install(language);
    Window w;

    // Every caption of one button underlines one letter, and the two buttons' letters differ.
    QList<QChar> windowLetters;
    // The caption the button starts with sets the letter, and each entry's caption is measured
    // against it, since picking an entry puts that caption on the button.
    for (const ButtonCase &button : kButtons) {
        QVERIFY_MNEMONIC(letter, w.button(button.button)->text());
        for (const ButtonCase::Entry &entry : button.entries) {
            QVERIFY_MNEMONIC(entryLetter, w.action(entry.action)->text());
            QVERIFY2(*entryLetter == *letter,
                     qPrintable(QStringLiteral("%1 underlines %2, %3 underlines %4")
                                    .arg(w.action(entry.action)->text(), *entryLetter,
                                         w.button(button.button)->text(), *letter)));
        }
        // One letter per button is enough here, as its entries have just been shown to share it.
        windowLetters << *letter;
    }
    // Alt with a letter reaches the buttons and the menu bar alike: no two of them share it.
    const QMenuBar *bar = w.window.menuBar();
    // The list already holds the buttons' letters when this loop starts, so a menu title is
    // checked against both the buttons and the titles before it.
    for (const QAction *top : bar->actions()) {
        QVERIFY_MNEMONIC(letter, top->text());
        QVERIFY2(
            !windowLetters.contains(*letter),
            qPrintable(QStringLiteral("Alt+%1 is taken twice (%2)").arg(*letter).arg(top->text())));
        windowLetters << *letter;
        // Starts empty for each menu, so two menus may use the same letter. An entry without a
        // mark fails as well, and that includes a separator with no text.
        QList<QChar> menuLetters;
        for (const QAction *entry : top->menu()->actions()) {
            QVERIFY_MNEMONIC(entryLetter, entry->text());
            QVERIFY2(
                !menuLetters.contains(*entryLetter),
                qPrintable(
                    QStringLiteral("%1 is taken twice in %2").arg(*entryLetter).arg(top->text())));
            menuLetters << *entryLetter;
        }
    }

    // "&&" shows one ampersand, and a button shows its caption without the marks.
    for (const ButtonCase &button : kButtons) {
        for (const ButtonCase::Entry &entry : button.entries) {
            const QString caption = w.action(entry.action)->text();
            // With no icon text set, QAction derives one from the caption by taking out the marks,
            // so this sets Qt's reading of the caption against ShownText().
            QCOMPARE(QAction(caption).iconText(), ShownText(caption));
        }
    }
}

void TestTranslations::dropDownKeysInEveryLanguage_data()
{
    accelerators_data();
}

void TestTranslations::dropDownKeysInEveryLanguage()
{
    QFETCH(QString, language);
    Install(language);
    Window w;
    w.Show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    // Alt+Shift with the button's own letter, as the language's keyboard sends it, opens its
    // drop-down at the entry the button shows; the tooltip names the key as the language does.
    for (const ButtonCase &button : kButtons) {
        ArrowButton *target = w.button(button.button);
        const QKeyCombination letter = QKeySequence::mnemonic(target->text())[0];
        QCOMPARE(target->DropDownKey(),
                 QKeySequence(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, letter.key())));
        const QString name = target->DropDownKey().toString(QKeySequence::NativeText);
        QVERIFY2(target->toolTip().contains(name), qPrintable(target->toolTip()));
        QVERIFY2(target->accessibleDescription().contains(name),
                 qPrintable(target->accessibleDescription()));
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), letter.key(),
                            QString(QChar(char32_t(letter.key()))),
                            Qt::AltModifier | Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), target->menu());
        QCOMPARE(target->menu()->activeAction(), w.action(button.entries.front().action));
        QTest::keyClick(target->menu(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::focusWidget(), w.source());
    }
}

void TestTranslations::mnemonicsKeepLettersJoined_data()
{
    accelerators_data();
}

void TestTranslations::mnemonicsKeepLettersJoined()
{
    QFETCH(QString, language);
    Install(language);
    Window w;

    // A caption of a joining script (Arabic) drawn with its underlined letter shows the same
    // letters as without it: an underline inside a word would draw the letters around it in
    // their isolated forms. Only what stands above the baseline is compared, where the
    // underline is not.
    QStringList captions;
    for (const ButtonCase &button : kButtons)
        for (const ButtonCase::Entry &entry : button.entries)
            captions << w.action(entry.action)->text();
    for (const QAction *title : w.window.menuBar()->actions()) {
        captions << title->text();
        for (const QAction *entry : title->menu()->actions())
            captions << entry->text();
    }
    const QFont font = w.window.font();
    const QFontMetrics metrics(font);
    const auto draw = [&](const QString &caption, int mnemonic) {
        const QSize size = metrics.size(Qt::TextShowMnemonic, caption) + QSize(8, 8);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setLayoutDirection(QGuiApplication::layoutDirection());
        painter.drawText(QRect(QPoint(4, 4), size), mnemonic | Qt::AlignLeft | Qt::AlignTop,
                         caption);
        painter.end();
        return image.copy(0, 0, size.width(), 4 + metrics.ascent());
    };
    // Scripts whose letters take another form by their neighbours. (In a Latin caption the
    // underline only breaks a ligature such as "fi", which typography accepts.)
    const auto joins = [](const QString &caption) {
        return std::any_of(caption.begin(), caption.end(), [](QChar c) {
            return c.script() == QChar::Script_Arabic || c.script() == QChar::Script_Syriac ||
                   c.script() == QChar::Script_Nko || c.script() == QChar::Script_Mongolian;
        });
    };
    captions.removeIf([&](const QString &caption) { return !joins(caption); });
    if (language == QLatin1String("ar"))
        QVERIFY(captions.size() >= 10);
    for (const QString &caption : captions)
        QVERIFY2(draw(caption, Qt::TextShowMnemonic) == draw(caption, Qt::TextHideMnemonic),
                 qPrintable(caption + " draws other letters with its underline"));
}

void TestTranslations::accessibleTextsAreTranslated_data()
{
    accelerators_data();
}

void TestTranslations::accessibleTextsAreTranslated()
{
    QFETCH(QString, language);

    // What English says, to compare with.
    Install(QString());
    QSet<QString> english;
    {
        Window w;
        w.Show();
        for (QWidget *root :
             {static_cast<QWidget *>(&w.window), static_cast<QWidget *>(&w.aboutBox)}) {
            QList<SpokenNode> nodes;
            CollectSpoken(QAccessible::queryAccessibleInterface(root), {}, nodes);
            for (const SpokenNode &spoken : nodes)
                english << spoken.node->text(QAccessible::Name)
                        << spoken.node->text(QAccessible::Description);
        }
    }
    english.remove(QString());

    Install(language);
    Window w;
    w.Show();
    w.aboutBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.aboutBox));
    // The product's own texts stay as the settings give them.
    const QStringList product = {
        PALVERN_TEST_PRODUCT_NAME, PALVERN_TEST_PRODUCT_NAME "  " PALVERN_TEST_VERSION,
        PALVERN_TEST_VERSION,      PALVERN_TEST_SITE,
        PALVERN_TEST_SITE_HOST,    PALVERN_TEST_SUPPORT_MAIL};
    const auto sameInTheLanguage = [&](const QString &text) {
        if (product.contains(text))
            return true;
        for (const char *context : {"TFrmMain", "TAboutBox", "TFrameEditor"})
            if (translator_ && translator_->translate(context, text.toUtf8()) == text)
                return true;
        return false;
    };
    int spoken = 0;
    for (QWidget *root : {static_cast<QWidget *>(&w.window), static_cast<QWidget *>(&w.aboutBox)}) {
        QList<SpokenNode> nodes;
        CollectSpoken(QAccessible::queryAccessibleInterface(root), {}, nodes);
        for (const SpokenNode &node : nodes) {
            const QString name = node.node->text(QAccessible::Name);
            for (const QString &text : {name, node.node->text(QAccessible::Description)}) {
                if (text.isEmpty())
                    continue;
                ++spoken;
                if (!language.isEmpty())
                    QVERIFY2(!english.contains(text) || sameInTheLanguage(text),
                             qPrintable("in English: " + text));
            }
            // A pane, a group or a label is not named again by what holds it (a menu's entry
            // may repeat its menu's title: that is the menu's own caption).
            if (name.isEmpty() || IsMenu(node.node->role()))
                continue;
            QVERIFY2(!node.path.mid(1).contains(name),
                     qPrintable(name + " twice along " + node.path.join(" / ")));
        }
    }
    QVERIFY(spoken > 30);
}

void TestTranslations::buttonsWorkInEveryLanguage_data()
{
    // Same rows as the accelerator test: English, then each built language.
    accelerators_data();
}

void TestTranslations::buttonsWorkInEveryLanguage()
{
    QFETCH(QString, language);
    Install(language);
    Window w;
    w.Show();
    w.window.activateWindow();
    // The key events below go to the focus widget, and there is none until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    const bool arabic = language == QLatin1String("ar");
    QCOMPARE(QGuiApplication::layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    ArrowButton *escape = w.button("btnEscape");
    ArrowButton *unescape = w.button("btnUnescape");
    if (arabic) {
        // The window is mirrored: the first button stands right of the second, each arrow strip
        // on its button's left.
        QVERIFY(escape->mapTo(&w.window, QPoint()).x() > unescape->mapTo(&w.window, QPoint()).x());
        QCOMPARE(escape->ArrowRect().left(), 0);
    } else {
        QVERIFY(escape->mapTo(&w.window, QPoint()).x() < unescape->mapTo(&w.window, QPoint()).x());
        // QRect::right() is the last column inside the rectangle, so on a button 129 wide the
        // strip ends at 128.
        QCOMPARE(escape->ArrowRect().right(), escape->width() - 1);
    }
    // The labels beside the buttons show whole, apart from them.
    for (const char *name : {"Label4", "lbUrl"}) {
        const auto *label = w.window.findChild<QLabel *>(name);
        // Label and button are both mapped to the window's coordinates, so they compare correctly
        // whatever their parents are.
        const QRect area(label->mapTo(&w.window, QPoint()), label->size());
        const QRect button(unescape->mapTo(&w.window, QPoint()), unescape->size());
        QVERIFY2(label->width() >= label->sizeHint().width(), name);
        QVERIFY2(arabic ? area.right() < button.left() : area.left() > button.right(), name);
    }
    // Exact widths are held for English only; captions in other languages differ in length and are
    // checked for fit below.
    if (language.isEmpty()) {
        QCOMPARE(escape->width(), 129);
        QCOMPARE(unescape->width(), 137);
    }

    // Both conversions change this text: the closing "&amp;" becomes "&amp;amp;" when escaped and
    // "&" when unescaped. The letter ß and the no-break space have to come through as they are.
    const QString plain = QStringLiteral(u"Fish & \"chips\" <3 'ß' \u00A0&amp;");
    for (const ButtonCase &button : kButtons) {
        ArrowButton *target = w.button(button.button);
        for (const ButtonCase::Entry &entry : button.entries) {
            const QString caption = w.action(entry.action)->text();
            // Pick the entry, as from the drop-down: the button takes its caption.
            w.action(entry.action)->trigger();
            QCOMPARE(target->text(), caption);
            // The fit is asked only of entries that are visible.
            if (w.action(entry.action)->isVisible())
                QVERIFY2(target->sizeHint().width() <= target->width(),
                         qPrintable(caption + " does not fit on its button"));

            // Then Alt with the underlined letter runs it again, on a fresh text.
            const QString input = plain + QString::fromUtf8(entry.action);
            // An entry that pastes finds its input here. For the others a marker text lies on the
            // clipboard, which shows afterwards whether the entry left it alone or replaced it.
            // The action's name at the end of the input makes each run's expected output differ
            // from the one before.
            w.clipboard->SetText(entry.pastes ? input : QStringLiteral("untouched"));
            if (!entry.pastes)
                w.source()->SetText(input);
            // Clears what the trigger above wrote, so that the text awaited below can only come
            // from the key press.
            w.output()->SetText(QString());
            // Qt reads the letter from the caption itself: "&Escape && Copy" gives Alt+E. A
            // caption without a mark gives an empty sequence, which fails the modifier check.
            const QKeyCombination key = QKeySequence::mnemonic(caption)[0];
            QCOMPARE(key.keyboardModifiers(), Qt::AltModifier);
            // The key as a keyboard of the language sends it, with its letter.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key.key(),
                                QString(QChar(char32_t(key.key()))).toLower(), Qt::AltModifier);
            // The button clicks itself as it shows the click.
            QTRY_COMPARE(w.output()->Text(), button.convert(input));
            QCOMPARE(w.source()->Text(), input);
            // A copying entry leaves the converted text, whether or not it pasted first; an entry
            // that does neither leaves the marker.
            QCOMPARE(ClipboardText(), entry.copies   ? button.convert(input)
                                      : entry.pastes ? input
                                                     : "untouched");
        }
    }
    w.window.close();
}

void TestTranslations::startup_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("languageVariable");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("expectedTexts");

    QTest::newRow("C") << "C"
                       << ""
                       << "" << kEnglishTexts;
    QTest::newRow("en_US") << "en_US.UTF-8"
                           << ""
                           << "" << kEnglishTexts;
    QTest::newRow("sv_SE: no translation") << "sv_SE.UTF-8"
                                           << ""
                                           << "" << kEnglishTexts;
    QTest::newRow("pt_PT: no translation, not the Brazilian one") << "pt_PT.UTF-8"
                                                                  << ""
                                                                  << "" << kEnglishTexts;
    QTest::newRow("LANGUAGE=en:de before LANG=de_DE") << "de_DE.UTF-8"
                                                      << "en:de"
                                                      << "" << kEnglishTexts;
    QTest::newRow("de_DE") << "de_DE.UTF-8"
                           << ""
                           << "de"
                           << QStringList{"direction=ltr", "btnEscape=&Maskieren",
                                          "frameSource=Quelltext:", "Exit1=&Datei",
                                          "about.title=Über"};
    QTest::newRow("ar_EG") << "ar_EG.UTF-8"
                           << ""
                           << "ar"
                           << QStringList{"direction=rtl", "btnEscape=ترميز (&E)",
                                          "frameDest=النص الناتج:", "Help1=مساعدة (&H)"};
    QTest::newRow("LANGUAGE=sv:fr:de before LANG=de_DE")
        << "de_DE.UTF-8"
        << "sv:fr:de"
        << "fr" << QStringList{"btnEscape=É&chapper"};
    QTest::newRow("pt_BR") << "pt_BR.UTF-8"
                           << ""
                           << "pt_BR"
                           << QStringList{"btnEscape=&Escapar", "frameSource=Texto de origem:"};
    QTest::newRow("zh_CN") << "zh_CN.UTF-8"
                           << ""
                           << "zh_CN" << QStringList{"btnEscape=转义(&E)"};
}

void TestTranslations::startup()
{
    QFETCH(QString, lang);
    QFETCH(QString, languageVariable);
    QFETCH(QString, expected);
    QFETCH(QStringList, expectedTexts);
#ifndef Q_OS_LINUX
    QSKIP("the language comes from LANG and LANGUAGE, as a Linux desktop sets them; Windows "
          "takes the user's display language");
#endif
    QVERIFY(runtime_.isValid());
    QVERIFY(QFile::setPermissions(
        runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(name);
    environment.insert("LANG", lang);
    // Qt says nothing of its own either: a runtime folder of its own, as a desktop gives.
    environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    if (!languageVariable.isEmpty())
        environment.insert("LANGUAGE", languageVariable);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {kWindowTextsOption});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    // A language without a translation falls back to English without a word.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    const QStringList shown = QString::fromUtf8(program.readAllStandardOutput()).split('\n');

    if (expected.isEmpty()) {
        QCOMPARE(shown.mid(0, shown.size() - 1), expectedTexts);
        return;
    }
    for (const QString &text : expectedTexts)
        QVERIFY2(shown.contains(text), qPrintable(text + " not in:\n" + shown.join('\n')));
    // Qt's own texts come in the same language where the system has them.
    QTranslator qt;
    if (qt.load("qtbase_" + expected, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        const QString undo = qt.translate("QWidgetTextControl", "&Undo");
        QVERIFY(!undo.isEmpty());
        // The shortcut shown beside it is Qt's too ("Strg+Z" in German).
        QVERIFY2(shown.filter(QRegularExpression(
                                  "^contextMenu=" + QRegularExpression::escape(undo) + "\t"))
                         .size() == 1,
                 qPrintable(shown.join('\n')));
    }
}

int RunTranslationTests(int argc, char **argv)
{
    // Lives only for this call, so its translator is gone before main() destroys the application.
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
