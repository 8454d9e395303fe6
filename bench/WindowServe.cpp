/*
 * Shows one pane and lets another program drive it through lines on standard input, answered on
 * standard output. Everything runs in the one event loop: a notifier collects input and cuts it
 * into lines, and the commands are answered on the spot except idle, which a timer answers once
 * nothing is busy. The window's number is printed before the loop starts, so the driver has to
 * read that line first.
 */
#include "bench/WindowServe.h"

#include "bench/PaneWatch.h"
#include "platform/pane/PaneCopy.h"
#include "platform/pane/PaneEdit.h"
#include "platform/pane/PaneReader.h"
#include "ui/FrameEditorUnit.h"
#include "ui/MainFormUnit.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool Busy(const QList<QPlainTextEdit *> &panes)
{
    // A loop of its own runs while text comes from another program, say.
    if (QThread::currentThread()->loopLevel() > 1)
        return true;
    // Covers filling as well as undoing, since StillFilling looks at both properties.
    for (const QPlainTextEdit *pane : panes)
        if (StillFilling(pane))
            return true;
    const auto *copy = qobject_cast<const PaneCopy *>(QGuiApplication::clipboard()->mimeData());
    const PaneReader *reader = copy ? copy->findChild<PaneReader *>() : nullptr;
    return reader && reader->Reading();
}

void Say(const char *line)
{
    // Flushed because output to a pipe is buffered, and the driver would wait for an answer still
    // held here.
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int ServeWindow(const QByteArray &kind)
{
    if (kind != "pane" && kind != "bare")
        return 2;
    // Built for the bare kind too, which takes its size from the source pane and keeps the hidden
    // window's output pane for the commands that name it.
    TFrmMain window;
    PaneEdit *source = window.findChild<TFrameEditor *>("frameSource")->memEdit();
    PaneEdit *output = window.findChild<TFrameEditor *>("frameDest")->memEdit();
    QPlainTextEdit bare;
    QWidget *shown = &window;
    QPlainTextEdit *pane = source;
    window.show();
    QCoreApplication::processEvents();
    if (kind == "bare") {
        bare.setLineWrapMode(QPlainTextEdit::NoWrap);
        bare.resize(source->size());
        window.hide();
        bare.show();
        shown = &bare;
        pane = &bare;
    }
    pane->setFocus();
    QCoreApplication::processEvents();
    std::printf("window=%llu\n", static_cast<unsigned long long>(shown->winId()));
    std::fflush(stdout);

    const QList<QPlainTextEdit *> panes = {pane, output};
    QTimer waiting; // an idle asked for and not yet answered
    waiting.setInterval(20);
    // The first look comes 20 ms after the request, then one every 20 ms until nothing is busy.
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        if (Busy(panes))
            return;
        waiting.stop();
        Say("idle");
    });
    QByteArray input;
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        // Read directly, not through stdio, whose own buffer could hold lines the notifier knows
        // nothing of. End of input and a failed read both end the program.
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        input.append(buffer, got);
        // Each finished line is removed after it is handled, and an unfinished one stays for the
        // next read: "idle\nsiz" starts the timer and keeps "siz". An unknown line gets no answer.
        for (qsizetype end; (end = input.indexOf('\n')) >= 0; input.remove(0, end + 1)) {
            const QByteArray line = input.left(end);
            if (line == "idle") {
                // Starting a running timer only restarts it, so a second request before the answer
                // still yields a single "idle".
                waiting.start();
            } else if (line.startsWith("check ")) {
                QFile file(QString::fromLocal8Bit(line.mid(6)));
                // A file that cannot be opened counts as empty text, which matches only an empty
                // pane.
                const QString expected =
                    file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
                const QString text =
                    pane == source ? source->Text()
                                   : bare.document()->toRawText().replace(QChar::ParagraphSeparator,
                                                                          QStringLiteral("\n"));
                Say(text == expected ? "exact=1" : "exact=0");
            } else if (line == "sizes") {
                // The documents' lengths: reading the texts would add copies to the memory
                // measured.
                // And what the C library's allocator holds: in use (its heap and mapped blocks)
                // and free in its heap, in MB.
                const struct mallinfo2 heap = mallinfo2();
                // The counts include the document's closing paragraph separator, so an empty pane
                // shows 1. Shifting by 20 divides by 1,048,576 and rounds down: 5,000,000 bytes
                // print as 4.
                std::printf("sizes source=%lld output=%lld used=%zu+%zu free=%zu\n",
                            static_cast<long long>(pane->document()->characterCount()),
                            static_cast<long long>(output->document()->characterCount()),
                            heap.uordblks >> 20, heap.hblkhd >> 20, heap.fordblks >> 20);
                std::fflush(stdout);
            } else if (line == "focus output" || line == "focus source") {
                (line.endsWith("output") ? output : pane)->setFocus();
                Say("focused");
            }
        }
    });
    return QCoreApplication::exec();
}
