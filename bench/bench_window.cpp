// How long the window takes over a large paste: putting 10 MB into the source pane, and
// Escape and Unescape from a full source pane to a full output pane, next to the conversion
// alone on the same text. Runs on whatever platform QT_QPA_PLATFORM names (offscreen works).

#include "conversion/EntitySubstitution.h"
#include "platform/Application.h"
#include "platform/MemoEdit.h"
#include "ui/FrameEditorUnit.h"
#include "ui/MainFormUnit.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// About 10 MB of UTF-16 text in lines of XML, a few percent of them the five characters.
QString XmlLikeText()
{
    std::mt19937 random(7);
    QString text;
    const qsizetype units = 5 * 1000 * 1000;
    text.reserve(units + 256);
    while (text.size() < units) {
        text += QStringLiteral("  <item id=\"%1\" name='n%2'>a &amp; b &lt; c</item>\r\n")
                    .arg(random() % 100000)
                    .arg(random() % 1000);
    }
    return text;
}

struct Window
{
    TFrmMain window;
    MemoEdit *source = window.findChild<TFrameEditor *>("frameSource")->memEdit();
    MemoEdit *output = window.findChild<TFrameEditor *>("frameDest")->memEdit();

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

} // namespace

BENCHMARK(BM_PutIntoSourcePane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowConversion<true>)->Name("BM_WindowEscape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowConversion<false>)->Name("BM_WindowUnEscape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionAlone<true>)->Name("BM_EscapeAlone")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionAlone<false>)->Name("BM_UnEscapeAlone")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
