/*
 * Sets up the application, its translations, the main window and the About box in that order, then
 * reads captions back from the live widgets, found by object name. Lines come out in the order
 * they are read, and the English rows of the start-up test compare the whole list in that order,
 * so a line added or moved here has to be added or moved there. Nothing here runs the event loop.
 */
#include "tests/l10n/WindowTexts.h"

#include "platform/Application.h"
#include "platform/pane/PaneEdit.h"
#include "platform/widgets/ArrowButton.h"
#include "ui/AboutUnit.h"
#include "ui/FrameEditorUnit.h"
#include "ui/MainFormUnit.h"
#include "ui/Translations.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <memory>

QString WindowTexts(int &argc, char **argv)
{
    Application application(argc, argv);
    Application::setApplicationName(QStringLiteral("palvern"));
    // Made before the window and kept until the return, so that it is in place while the widgets
    // are built and read.
    const Translations translations;
    TFrmMain window;
    TAboutBox aboutBox(&window);
    window.SetAboutBox(&aboutBox);

    QStringList lines{
        QStringLiteral("direction=") +
            (window.isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr")),
        QStringLiteral("title=") + window.windowTitle(),
    };
    const auto add = [&lines](const QObject *object, const QString &text) {
        lines << object->objectName() + QLatin1Char('=') + text;
    };
    for (const char *name : {"frameSource", "frameDest"}) {
        const auto *frame = window.findChild<TFrameEditor *>(name);
        add(frame, frame->Caption());
    }
    for (const char *name : {"btnEscape", "btnUnescape"})
        add(window.findChild<ArrowButton *>(name), window.findChild<ArrowButton *>(name)->text());
    for (const char *name : {"Exit1", "Help1"})
        add(window.findChild<QMenu *>(name), window.findChild<QMenu *>(name)->title());
    for (const char *name :
         {"Exit2", "OnlineManual1", "About1", "Escape1", "EscapeCopy1", "PasteEscapeCopy1",
          "Unescape1", "UnescapeCopy1", "PasteUnescapeCopy1"})
        add(window.findChild<QAction *>(name), window.findChild<QAction *>(name)->text());
    add(window.findChild<QLabel *>("Label4"), window.findChild<QLabel *>("Label4")->text());
    lines << QStringLiteral("about.title=") + aboutBox.windowTitle();
    // The prefix keeps these apart from the window's own texts, which have a Label4 too.
    for (const char *name : {"Label1", "Label4", "Label2", "Label3"})
        lines << QStringLiteral("about.") + name + QLatin1Char('=') +
                     aboutBox.findChild<QLabel *>(name)->text();
    lines << QStringLiteral("about.OKButton=") +
                 aboutBox.findChild<QPushButton *>("OKButton")->text();
    // Qt's own texts: the first entry of a pane's context menu.
    const std::unique_ptr<QMenu> menu(
        window.findChild<TFrameEditor *>("frameSource")->memEdit()->createStandardContextMenu());
    lines << QStringLiteral("contextMenu=") + menu->actions().constFirst()->text();
    // The closing newline gives a reader that splits on newlines one empty last item, which the
    // start-up test cuts off.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
