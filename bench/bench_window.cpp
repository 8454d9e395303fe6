// How the window copes with large texts. Runs on whatever platform QT_QPA_PLATFORM names
// (offscreen and xcb under Xvfb both work).
//
// Without arguments: Google Benchmark timings of putting 10 MB into the source pane and of
// Escape and Unescape from a full source pane, next to the conversion alone.
//
// With --scenario NAME: one scenario in this process, printed as one line of key=value
// figures (bench/window-run runs each in a fresh process and makes a table of them):
//   escape-10mb, escape-50mb, escape-line-5mb   Escape on a source pane holding that text
//   paste-50mb                                  Ctrl+V of 50 MB into the empty source pane
//   bare-10mb, bare-50mb, bare-line-5mb         setPlainText of the same text into a bare
//                                               QPlainTextEdit of the pane's size; with
//                                               -escaped, of the text Escape makes of it
//   x11-paste                                   Ctrl+V of what another program holds on the
//                                               clipboard, then Escape
//   fill-ratio-markup-10mb, fill-ratio-xml-10mb
//                                               Escape's staged fill of the output pane against
//                                               a blocking setPlainText of the same result, in
//                                               one process, five rounds interleaved
//   and the user's actions on large panes (bench/PaneActions.h)
// With --serve pane|bare: the window, or a bare QPlainTextEdit, for bench/x11-actions to drive
// (bench/WindowServe.h).
// --write-text-10mb FILE writes the 10 MB text (UTF-8) for that other program.
// Sizes are those of the UTF-16 text (5 MB is 2.5 million code units).

#include "bench/PaneActions.h"
#include "bench/PaneWatch.h"
#include "bench/WindowServe.h"
#include "conversion/EntitySubstitution.h"
#include "platform/Application.h"
#include "platform/pane/PaneEdit.h"
#include "ui/FrameEditorUnit.h"
#include "ui/MainFormUnit.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// One line of minified XML.
QString MinifiedLine(qsizetype units)
{
    std::mt19937 random(7);
    QString text;
    text.reserve(units + 256);
    while (text.size() < units)
        text += QStringLiteral("<v k=\"%1\">x &amp; y</v>").arg(random() % 100000);
    return text;
}

struct Window
{
    TFrmMain window;
    PaneEdit *source = window.findChild<TFrameEditor *>("frameSource")->memEdit();
    PaneEdit *output = window.findChild<TFrameEditor *>("frameDest")->memEdit();

    Window()
    {
        window.show();
        QCoreApplication::processEvents();
    }
};

void BM_PutIntoSourcePane(benchmark::State &state)
{
    Window w;
    const QString text = XmlLikeText();
    for (auto _ : state) {
        w.source->SetText(text);
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

template <bool escape> void BM_WindowConversion(benchmark::State &state)
{
    Window w;
    const QString plain = XmlLikeText();
    w.source->SetText(escape ? plain
                             : QString::fromStdU16String(EscapeString(plain.toStdU16String())));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (escape)
            w.window.Escape();
        else
            w.window.UnEscape();
        // Include the repaint the user waits for.
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * w.source->Text().size() * 2);
}

template <bool escape> void BM_ConversionAlone(benchmark::State &state)
{
    const std::u16string plain = XmlLikeText().toStdU16String();
    const std::u16string input = escape ? plain : EscapeString(plain);
    for (auto _ : state) {
        std::u16string out = escape ? EscapeString(input) : UnEscapeString(input);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * input.size() * 2);
}

// --- scenarios ---------------------------------------------------------------------------

double RepaintSeconds(QWidget *viewport, const QRect &area)
{
    QElapsedTimer clock;
    clock.start();
    viewport->repaint(area);
    return double(clock.nsecsElapsed()) / 1e9;
}

// The longest repaint while paging through the middle of the pane, down and then right, and
// the longest repaint of the text cursor's line (what a cursor blink repaints).
void ScrollThroughMiddle(QPlainTextEdit *pane, int pages, double &scroll, double &blink)
{
    QScrollBar *vertical = pane->verticalScrollBar();
    QScrollBar *horizontal = pane->horizontalScrollBar();
    vertical->setValue(vertical->maximum() / 2);
    QCoreApplication::processEvents();
    QTextCursor middle = pane->cursorForPosition(pane->viewport()->rect().center());
    pane->setTextCursor(middle);
    QCoreApplication::processEvents();
    scroll = 0;
    for (int page = 0; page < pages; ++page) {
        vertical->triggerAction(page < pages / 2 ? QAbstractSlider::SliderPageStepAdd
                                                 : QAbstractSlider::SliderPageStepSub);
        scroll = std::max(scroll, RepaintSeconds(pane->viewport(), pane->viewport()->rect()));
    }
    horizontal->setValue(horizontal->maximum() / 2);
    for (int page = 0; page < pages; ++page) {
        horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
        scroll = std::max(scroll, RepaintSeconds(pane->viewport(), pane->viewport()->rect()));
    }
    pane->ensureCursorVisible();
    QCoreApplication::processEvents();
    blink = 0;
    for (int i = 0; i < 3; ++i)
        blink = std::max(blink, RepaintSeconds(pane->viewport(), pane->cursorRect()));
}

void WaitUntilFilled(QPlainTextEdit *pane)
{
    while (StillFilling(pane))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

void Print(const char *name, Watch &watch, QPlainTextEdit *pane, double baseline, double other)
{
    double scroll = 0;
    double blink = 0;
    // A bare pane with a long line takes seconds a repaint: a few pages show it.
    const bool bareLine = QByteArray(name).startsWith("bare-line");
    ScrollThroughMiddle(pane, bareLine ? 2 : 20, scroll, blink);
    std::printf("scenario=%s first=%.3f filled=%.3f stall=%.3f scroll=%.4f blink=%.4f "
                "rss=%.0f hwm=%.0f base=%.0f other=%.3f\n",
                name, watch.firstPaint, watch.filled, watch.longestStall, scroll, blink,
                StatusMegabytes("VmRSS:"), StatusMegabytes("VmHWM:"), baseline, other);
    std::fflush(stdout);
}

QString ScenarioText(QByteArray name)
{
    // A bare pane given the escaped text fills what Escape fills into the output pane.
    if (name.endsWith("-escaped")) {
        name.chop(int(qstrlen("-escaped")));
        return QString::fromStdU16String(EscapeString(ScenarioText(name).toStdU16String()));
    }
    if (name.endsWith("line-5mb"))
        return MinifiedLine(5 * MB);
    if (name.endsWith("50mb"))
        return XmlLikeText(50 * MB);
    return XmlLikeText(10 * MB);
}

// Lines of markup as a user pastes them, a few characters beyond ASCII among them.
QString MarkupLines(qsizetype units)
{
    QString text;
    text.reserve(units + 64);
    for (int n = 0; text.size() < units; ++n)
        text += QStringLiteral("<a href=\"x%1\">&amp; %1 'q' \"z\" caf\u00e9</a>\n").arg(n);
    return text;
}

// Escape's staged fill of the output pane against one blocking setPlainText of the same result
// into a bare QPlainTextEdit of the pane's size, in this one process, rounds interleaved: the
// time from the action to the last character in the document, and the longest stall.
int RunFillRatio(const QByteArray &name)
{
    const bool markup = name == "fill-ratio-markup-10mb";
    if (!markup && name != "fill-ratio-xml-10mb")
        return 2;
    const QString text = markup ? MarkupLines(10 * MB) : XmlLikeText(10 * MB);
    const QString escaped = QString::fromStdU16String(EscapeString(text.toStdU16String()));
    Window w;
    w.source->SetText(text);
    WaitUntilFilled(w.source);
    QPlainTextEdit bare;
    bare.setPlainText(escaped);
    const int expectedBlocks = bare.document()->blockCount();
    bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    bare.resize(w.output->size());
    bare.show();
    QCoreApplication::processEvents();
    std::vector<double> ratios;
    double paneStall = 0;
    double bareStall = 0;
    for (int round = 0; round < 5; ++round) {
        bare.clear();
        w.output->SetText(QString());
        QCoreApplication::processEvents();
        Watch staged(w.output);
        // Done when the output pane no longer fills and holds the whole result.
        staged.Run([&] { w.window.Escape(); },
                   [&] { return w.output->document()->blockCount() == expectedBlocks; });
        Watch blocking(&bare);
        blocking.Run([&] { bare.setPlainText(escaped); });
        ratios.push_back(staged.filled / blocking.filled);
        paneStall = std::max(paneStall, staged.longestStall);
        bareStall = std::max(bareStall, blocking.longestStall);
        std::printf("# round %d: staged %.3f s, blocking %.3f s\n", round, staged.filled,
                    blocking.filled);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("scenario=%s ratio=%.2f min=%.2f max=%.2f stall=%.3f bare-stall=%.3f\n",
                name.constData(), ratios[ratios.size() / 2], ratios.front(), ratios.back(),
                paneStall, bareStall);
    std::fflush(stdout);
    return 0;
}

int RunScenario(const QByteArray &name)
{
    if (name.startsWith("fill-ratio-"))
        return RunFillRatio(name);
    if (const int status = RunPaneAction(name); status != 2)
        return status;
    if (name.startsWith("bare-")) {
        Window sized; // only for the pane's size
        QPlainTextEdit bare;
        bare.setLineWrapMode(QPlainTextEdit::NoWrap);
        bare.resize(sized.source->size());
        sized.window.hide();
        bare.show();
        QCoreApplication::processEvents();
        const double baseline = StatusMegabytes("VmRSS:");
        const QString text = ScenarioText(name);
        Watch watch(&bare);
        watch.Run([&] { bare.setPlainText(text); });
        Print(name, watch, &bare, baseline, 0);
        return 0;
    }

    Window w;
    const double baseline = StatusMegabytes("VmRSS:");
    if (name.startsWith("escape-")) {
        w.source->SetText(ScenarioText(name));
        WaitUntilFilled(w.source);
        Watch watch(w.output);
        watch.Run([&] { w.window.Escape(); });
        // Escape & Copy: how long until the clipboard holds the whole result.
        QElapsedTimer clock;
        clock.start();
        w.window.EscapeCopy();
        const double copied = double(clock.nsecsElapsed()) / 1e9;
        const bool copyFilling = StillFilling(w.output);
        const bool exact = QGuiApplication::clipboard()->text() == w.output->Text();
        WaitUntilFilled(w.output);
        std::printf("# copy=%.3f filling-at-copy=%d exact=%d\n", copied, copyFilling, exact);
        Print(name, watch, w.output, baseline, copied);
        return 0;
    }
    if (name == "paste-50mb") {
        QGuiApplication::clipboard()->setText(ScenarioText(name));
        Watch watch(w.source);
        watch.Run([&] { QTest::keyClick(w.source, Qt::Key_V, Qt::ControlModifier); });
        Print(name, watch, w.source, baseline, 0);
        return 0;
    }
    if (name == "x11-paste") {
        // Another program holds the text; "other" is the transfer alone.
        QElapsedTimer clock;
        clock.start();
        const qsizetype size = QGuiApplication::clipboard()->text().size();
        const double transfer = double(clock.nsecsElapsed()) / 1e9;
        Watch watch(w.source);
        watch.Run([&] { QTest::keyClick(w.source, Qt::Key_V, Qt::ControlModifier); });
        std::printf("# pasted=%lld units\n", static_cast<long long>(size));
        Watch escape(w.output);
        escape.Run([&] { w.window.Escape(); });
        std::printf("# escape first=%.3f filled=%.3f stall=%.3f result=%lld units\n",
                    escape.firstPaint, escape.filled, escape.longestStall,
                    static_cast<long long>(w.output->Text().size()));
        Print(name, watch, w.source, baseline, transfer);
        return 0;
    }
    std::fprintf(stderr, "unknown scenario %s\n", name.constData());
    return 2;
}

} // namespace

BENCHMARK(BM_PutIntoSourcePane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowConversion<true>)->Name("BM_WindowEscape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowConversion<false>)->Name("BM_WindowUnEscape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionAlone<true>)->Name("BM_EscapeAlone")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionAlone<false>)->Name("BM_UnEscapeAlone")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    Application application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--scenario")
        return RunScenario(argv[2]);
    if (argc == 3 && QByteArray(argv[1]) == "--serve")
        return ServeWindow(argv[2]);
    if (argc == 3 && QByteArray(argv[1]) == "--write-text-10mb") {
        // The text the x11-paste scenario finds on the clipboard, for another program to hold.
        QFile file(QString::fromLocal8Bit(argv[2]));
        return file.open(QIODevice::WriteOnly) && file.write(XmlLikeText().toUtf8()) > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
