// Throughput of escaping and unescaping, for UTF-8 and UTF-16, next to the literal five-pass
// conversion on the same inputs so that the two can be compared in one run.
//
// Two kinds of text of about 10 MB each: config-like text (mostly ordinary characters, a few
// percent of the five special ones, CRLF lines) and a dense worst case (every other character
// special). Escaping runs on the text itself, unescaping on its escaped form.

#include "conversion/EntitySubstitution.h"
#include "tests/support/FivePassOracle.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

constexpr std::size_t TextBytes = 10 * 1000 * 1000;
constexpr std::string_view Specials = "&'\"<>";

template <typename Char> void AppendEAcute(std::basic_string<Char> &text)
{
    if constexpr (std::is_same_v<Char, char>) {
        text += "\xC3\xA9";
    } else {
        text += static_cast<Char>(0xE9);
    }
}

// Lines of words with now and then a special character or an e-acute, ended by CRLF.
template <typename Char> std::basic_string<Char> ConfigLikeText()
{
    std::mt19937 random(1);
    std::basic_string<Char> text;
    const std::size_t units = TextBytes / sizeof(Char);
    text.reserve(units + 128);
    while (text.size() < units) {
        const unsigned lineLength = 40 + random() % 60;
        for (unsigned i = 0; i < lineLength; ++i) {
            const unsigned roll = random() % 1000;
            if (roll < 30) {
                text += static_cast<Char>(Specials[random() % Specials.size()]);
            } else if (roll < 35) {
                AppendEAcute(text);
            } else if (roll < 180) {
                text += static_cast<Char>(' ');
            } else {
                text += static_cast<Char>('a' + random() % 26);
            }
        }
        text += static_cast<Char>('\r');
        text += static_cast<Char>('\n');
    }
    return text;
}

// An ordinary letter and a special character, alternately.
template <typename Char> std::basic_string<Char> DenseText()
{
    std::mt19937 random(2);
    std::basic_string<Char> text;
    const std::size_t units = TextBytes / sizeof(Char);
    text.reserve(units);
    while (text.size() < units) {
        text += static_cast<Char>('a' + random() % 26);
        text += static_cast<Char>(Specials[random() % Specials.size()]);
    }
    return text;
}

template <typename Char, typename Convert>
void Register(const std::string &name, std::shared_ptr<const std::basic_string<Char>> input,
              Convert convert)
{
    benchmark::RegisterBenchmark(name.c_str(), [input, convert](benchmark::State &state) {
        for (auto _ : state) {
            auto result = convert(*input);
            benchmark::DoNotOptimize(result.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                static_cast<std::int64_t>(input->size() * sizeof(Char)));
    });
}

template <typename Char>
void RegisterFor(const std::string &encoding, const std::string &kind, std::basic_string<Char> text)
{
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;
    const auto plain = std::make_shared<const String>(std::move(text));
    const auto escaped = std::make_shared<const String>(EscapeString(View(*plain)));
    const std::string suffix = "/" + encoding + "/" + kind;

    Register<Char>("Escape" + suffix, plain, [](const String &t) { return EscapeString(View(t)); });
    Register<Char>("Escape" + suffix + "/five-pass", plain,
                   [](const String &t) { return FivePassOracle::Escape(t); });
    Register<Char>("UnEscape" + suffix, escaped,
                   [](const String &t) { return UnEscapeString(View(t)); });
    Register<Char>("UnEscape" + suffix + "/five-pass", escaped,
                   [](const String &t) { return FivePassOracle::UnEscape(t); });
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RegisterFor<char>("utf8", "config", ConfigLikeText<char>());
    RegisterFor<char>("utf8", "dense", DenseText<char>());
    RegisterFor<char16_t>("utf16", "config", ConfigLikeText<char16_t>());
    RegisterFor<char16_t>("utf16", "dense", DenseText<char16_t>());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
