/*
 * Plays one named user action on a large pane and prints how long it stalled, how long it took and
 * whether the text came out right. The name is cut into an optional prefix, an action and a size,
 * and the window is built only once the name is known. The branch for the action brings the pane
 * into its starting state outside the measurement, then hands the key presses to a Watch. Two
 * branches report for themselves; the others share the wait and the report at the end.
 */
#include "bench/PaneActions.h"

#include "bench/PaneWatch.h"
#include "conversion/EntitySubstitution.h"
#include "platform/pane/PaneCopy.h"
#include "platform/pane/PaneEdit.h"
#include "platform/pane/PaneReader.h"
#include "ui/FrameEditorUnit.h"
#include "ui/MainFormUnit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>

namespace {

struct Panes
{
    TFrmMain window;
    QPlainTextEdit bare;
    QPlainTextEdit *pane = nullptr; // the one the action is on
    // These initializers run in the order of declaration and search the window, so window has to
    // stay declared above them.
    PaneEdit *source = window.findChild<TFrameEditor *>("frameSource")->memEdit();
    PaneEdit *output = window.findChild<TFrameEditor *>("frameDest")->memEdit();

    explicit Panes(bool onBare)
    {
        // Shown even when the bare pane is wanted: showing the window lays out the source pane,
        // whose size bare takes over.
        window.show();
        if (onBare) {
            bare.setLineWrapMode(QPlainTextEdit::NoWrap);
            bare.resize(source->size());
            window.hide();
            bare.show();
            pane = &bare;
        } else {
            pane = source;
        }
        QCoreApplication::processEvents();
    }

    QString Text() const
    {
        // The document holds a paragraph separator for each line break, so CRLF is put back to
        // match the generated text, whose lines end in CRLF.
        return pane == &bare ? bare.document()->toRawText().replace(QChar::ParagraphSeparator,
                                                                    QStringLiteral("\r\n"))
                             : source->Text();
    }

    void Put(const QString &text)
    {
        if (pane == &bare)
            bare.setPlainText(text);
        else
            source->SetText(text);
        WaitUntilFilled();
    }

    void WaitUntilFilled()
    {
        // Filling goes on from the event loop, so the loop has to turn here; each turn gets about
        // 50 ms before both panes are asked again.
        while (StillFilling(pane) || StillFilling(output))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        pane->setFocus();
        QTest::keyClick(pane, key, modifiers);
    }
};

void Report(const QByteArray &name, const Watch &watch, bool exact)
{
    // The caller has already compared the texts when the memory is read here. A memory figure is
    // -1 where /proc cannot be read.
    std::printf("scenario=%s stall=%.3f done=%.3f rss=%.0f hwm=%.0f exact=%d\n", name.constData(),
                watch.longestStall, watch.filled, StatusMegabytes("VmRSS:"),
                StatusMegabytes("VmHWM:"), int(exact));
    std::fflush(stdout);
}

} // namespace

int RunPaneAction(const QByteArray &name)
{
    // For example, bare-undo-paste-20mb loses its prefix, then sets 20 megabytes and leaves
    // undo-paste.
    QByteArray action = name;
    const bool onBare = action.startsWith("bare-");
    if (onBare)
        action = action.mid(int(qstrlen("bare-")));
    qsizetype megabytes = 0;
    if (action.endsWith("-20mb"))
        megabytes = 20;
    else if (action.endsWith("-50mb"))
        megabytes = 50;
    else
        return 2;
    // Both size suffixes have five characters, so one length serves for either.
    action.chop(int(qstrlen("-20mb")));
    // These three need the window's own panes or its Escape. With the bare prefix they are checked
    // against the list below, which lacks them, and so end in 2.
    const bool windowOnly =
        action == "type-while-filling" || action == "escape-edited" || action == "memory";
    if (!(windowOnly && !onBare) && action != "paste-into-text" && action != "undo-paste" &&
        action != "redo-paste" && action != "delete-all" && action != "undo-delete-all" &&
        action != "undo-delete-all-soon" && action != "undo-delete-all-later" &&
        action != "copy-edited")
        return 2;

    Panes p(onBare);
    // For 20 megabytes this asks for 20 * 500,000 = 10,000,000 code units; whole lines are added,
    // so the text may run slightly past that.
    const QString text = XmlLikeText(megabytes * MB);
    QString expected;
    Watch watch(p.pane);
    // Leaves only the pane's filling and undoing to wait for. The Run without a condition wants a
    // painted, non-empty pane and would never end after delete-all.
    const auto always = [] {
        return true;
    };

    if (action == "paste-into-text" || action == "undo-paste" || action == "redo-paste") {
        p.Put(QStringLiteral("abc"));
        p.pane->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(text);
        const auto paste = [&] {
            p.Key(Qt::Key_V, Qt::ControlModifier);
        };
        expected = "abc" + text;
        if (action == "paste-into-text") {
            watch.Run(paste, always);
        } else {
            // Done and waited for outside the watch, so that only the undo, or the redo after it,
            // is timed.
            paste();
            p.WaitUntilFilled();
            const auto undo = [&] {
                p.Key(Qt::Key_Z, Qt::ControlModifier);
            };
            if (action == "undo-paste") {
                expected = QStringLiteral("abc");
                watch.Run(undo, always);
            } else {
                undo();
                p.WaitUntilFilled();
                watch.Run([&] { p.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
                          always);
            }
        }
    } else if (action == "type-while-filling") {
        // Put would wait until the pane is full; here the key has to arrive while it may still be
        // filling.
        p.source->SetText(text);
        p.source->moveCursor(QTextCursor::Start);
        QCoreApplication::processEvents();
        expected = "x" + text;
        watch.Run([&] { p.Key(Qt::Key_X); }, always);
    } else if (action == "delete-all") {
        p.Put(text);
        // Here expected stays a null string, which compares equal to the empty text of the cleared
        // pane.
        watch.Run(
            [&] {
                p.Key(Qt::Key_A, Qt::ControlModifier);
                p.Key(Qt::Key_Delete);
            },
            always);
    } else if (action.startsWith("undo-delete-all")) {
        p.Put(text);
        p.Key(Qt::Key_A, Qt::ControlModifier);
        p.Key(Qt::Key_Delete);
        // With neither suffix there is no pause: the undo comes as soon as the watch's event loop
        // runs it.
        if (action == "undo-delete-all-soon")
            QTest::qWait(250);
        else if (action == "undo-delete-all-later")
            QTest::qWait(1000);
        expected = text;
        watch.Run([&] { p.Key(Qt::Key_Z, Qt::ControlModifier); }, always);
    } else if (action == "copy-edited") {
        p.Put(text);
        p.pane->moveCursor(QTextCursor::Start);
        p.Key(Qt::Key_X);
        expected = "x" + text;
        // Done when the copy is read whole, in pieces from the event loop where the pane does so.
        watch.Run(
            [&] {
                p.Key(Qt::Key_A, Qt::ControlModifier);
                p.Key(Qt::Key_C, Qt::ControlModifier);
            },
            [] {
                // Clipboard content that is no PaneCopy, or a copy without a reader, counts as
                // read at once.
                const auto *copy =
                    qobject_cast<const PaneCopy *>(QGuiApplication::clipboard()->mimeData());
                const PaneReader *reader = copy ? copy->findChild<PaneReader *>() : nullptr;
                return !reader || !reader->Reading();
            });
        Report(name, watch,
               QGuiApplication::clipboard()->text() == expected && p.Text() == expected);
        return 0;
    } else if (action == "escape-edited") {
        p.Put(text);
        p.pane->moveCursor(QTextCursor::Start);
        p.Key(Qt::Key_X);
        // A second watch, since the result appears in the output pane. Its Run waits for painted
        // text, because an output pane that has not begun to fill would otherwise pass as done.
        Watch output(p.output);
        output.Run([&] { p.window.Escape(); });
        Report(name, output,
               p.output->Text() ==
                   QString::fromStdU16String(EscapeString(("x" + text).toStdU16String())));
        return 0;
    } else {
        // Only memory is left here. The watch times the paste alone; the steps after it are there
        // to raise the peak that the report prints.
        QGuiApplication::clipboard()->setText(text);
        watch.Run([&] { p.Key(Qt::Key_V, Qt::ControlModifier); }, always);
        p.WaitUntilFilled();
        p.window.Escape();
        p.WaitUntilFilled();
        p.output->setFocus();
        QTest::keyClick(p.output, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(p.output, Qt::Key_C, Qt::ControlModifier);
        expected = text;
    }
    p.WaitUntilFilled();
    Report(name, watch, p.Text() == expected);
    return 0;
}
