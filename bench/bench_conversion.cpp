// Throughput of escaping and unescaping, measured side by side with the limits and the peers
// on the same texts, so that one run gives ratios that a noisy shared machine cannot spoil.
//
// Two deterministic texts of 50 million characters: ordinary text (about 2% of the characters
// are one of the five special ones, CRLF lines, some non-ASCII) and markup-heavy text (about
// 30%). Escaping runs on the text, unescaping on its escaped form. Names are
// group/text/direction[/encoding[/path]]:
//
//   memcpy       the same number of bytes into a buffer written before: the limit
//   five-pass    the literal five replace-all passes: what a naive build does
//   core         EscapedLength + EscapeInto, or UnEscapeInto, into a buffer written before,
//                once for each instruction-set path this machine runs
//   core-nolength EscapeInto alone into a buffer written before and sized by the bound (six
//                units for each input unit), with no length count: what a caller that owns
//                its buffer and streams through it does
//   length       EscapedLength alone, which core pays on top of core-nolength
//   public       EscapeString / UnEscapeString, which return a new text, on the path the
//                machine chose, or on the one PALVERN_BENCH_PATH names (avx2, sse2, ...)
//   string-copy  a plain copy into a new string of the same size as that result
//   qt-peer      QString::toHtmlEscaped (a different job: leaves the apostrophe alone)
//   libxml2-peer xmlEncodeSpecialChars (a different job: leaves the apostrophe, escapes CR)
//
// Every row of one text and direction counts the bytes of the same input, so the ratio of two
// rows' throughputs is the inverse ratio of their times. The times are CPU time, which counts
// this process's page faults but not the turns other processes take on a shared machine.
// bench/run prints the rows as a table.

#include "conversion/EntitySubstitution.h"
#include "conversion/InstructionSet.h"
#include "tests/support/FivePassOracle.h"

#include <QString>

#include <benchmark/benchmark.h>

#if defined(PALVERN_BENCH_LIBXML2)
#include <libxml/entities.h>
#include <libxml/xmlmemory.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t TextCharacters = 50 * 1000 * 1000;
constexpr std::string_view Specials = "&'\"<>";

// Adds one character given as a code point below 0x800 (all the generators use), in the
// text's own encoding.
void Append(std::string &text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void Append(std::u16string &text, char32_t c)
{
    text += static_cast<char16_t>(c);
}

// Lines of words with now and then a special character or an e-acute, ended by CRLF.
template <typename String> String OrdinaryText()
{
    std::mt19937 random(1);
    String text;
    text.reserve(TextCharacters * 11 / 10);
    std::size_t characters = 0;
    while (characters < TextCharacters) {
        const unsigned lineLength = 40 + random() % 60;
        for (unsigned i = 0; i < lineLength; ++i) {
            const unsigned roll = random() % 1000;
            if (roll < 20) {
                Append(text, static_cast<unsigned char>(Specials[random() % Specials.size()]));
            } else if (roll < 25) {
                Append(text, 0xE9);
            } else if (roll < 170) {
                Append(text, ' ');
            } else {
                Append(text, 'a' + random() % 26);
            }
        }
        Append(text, '\r');
        Append(text, '\n');
        characters += lineLength + 2;
    }
    return text;
}

// Short elements with attributes, character references and little text between the tags:
// about 30% of the characters are special.
template <typename String> String MarkupText()
{
    std::mt19937 random(2);
    String text;
    text.reserve(TextCharacters * 11 / 10);
    std::size_t characters = 0;
    const auto word = [&](unsigned length) {
        for (unsigned i = 0; i < length; ++i) {
            Append(text, 'a' + random() % 26);
        }
        characters += length;
    };
    const auto put = [&](char32_t c) {
        Append(text, c);
        ++characters;
    };
    while (characters < TextCharacters) {
        put('<');
        word(1 + random() % 2);
        if (random() % 2 == 0) {
            const char32_t quote = random() % 4 == 0 ? '\'' : '"';
            put(' ');
            word(1);
            put('=');
            put(quote);
            word(1 + random() % 3);
            put(quote);
        }
        put('>');
        word(2 + random() % 7);
        if (random() % 3 == 0) {
            put('&');
            word(1);
        }
        put('<');
        put('/');
        word(1);
        put('>');
    }
    return text;
}

template <typename String> std::size_t SpecialCount(const String &text)
{
    std::size_t count = 0;
    for (const auto c : text) {
        count += static_cast<unsigned>(c) < 128 &&
                 Specials.find(static_cast<char>(c)) != std::string_view::npos;
    }
    return count;
}

// Registers one row; body runs once per iteration. Every row counts the bytes and the
// characters of its input.
void Row(const std::string &name, std::size_t inputBytes, std::size_t inputCharacters,
         std::function<void()> body)
{
    benchmark::RegisterBenchmark(name.c_str(), [inputBytes, inputCharacters,
                                                body](benchmark::State &state) {
        for (auto _ : state) {
            body();
            benchmark::ClobberMemory();
        }
        const auto n = static_cast<std::int64_t>(state.iterations());
        state.SetBytesProcessed(n * static_cast<std::int64_t>(inputBytes));
        state.SetItemsProcessed(n * static_cast<std::int64_t>(inputCharacters));
    })->Unit(benchmark::kMillisecond);
}

// A buffer of n units, every page written once, so that rows writing into it measure
// conversion rather than page faults.
template <typename Char> std::shared_ptr<std::vector<Char>> Prefaulted(std::size_t n)
{
    return std::make_shared<std::vector<Char>>(n, Char('x'));
}

InstructionSet DefaultPath;

// The texts of one kind in one encoding, shared by its rows.
template <typename String> struct Texts
{
    String plain;
    String escaped;
    std::size_t characters; // of plain, as characters (UTF-8 counts a multi-byte one once)
};

template <typename String>
void CoreRows(const std::string &kind, const std::string &encoding,
              const std::shared_ptr<const Texts<String>> &texts)
{
    using Char = typename String::value_type;
    using View = std::basic_string_view<Char>;
    const std::size_t plainBytes = texts->plain.size() * sizeof(Char);
    const std::size_t escapedBytes = texts->escaped.size() * sizeof(Char);
    const auto buffer = Prefaulted<Char>(texts->escaped.size());
    // No entity is longer than six units, so six units for each input unit always suffice.
    const auto bounded = Prefaulted<Char>(6 * texts->plain.size());

    for (const InstructionSet path : SupportedInstructionSets()) {
        const std::string suffix = "/" + encoding + "/" + InstructionSetName(path);
        Row("core/" + kind + "/escape" + suffix, plainBytes, texts->characters,
            [texts, buffer, path] {
                ForceInstructionSet(path);
                const View text(texts->plain);
                benchmark::DoNotOptimize(EscapedLength(text));
                benchmark::DoNotOptimize(EscapeInto(text, buffer->data()));
            });
        Row("core-nolength/" + kind + "/escape" + suffix, plainBytes, texts->characters,
            [texts, bounded, path] {
                ForceInstructionSet(path);
                benchmark::DoNotOptimize(EscapeInto(View(texts->plain), bounded->data()));
            });
        Row("length/" + kind + "/escape" + suffix, plainBytes, texts->characters, [texts, path] {
            ForceInstructionSet(path);
            benchmark::DoNotOptimize(EscapedLength(View(texts->plain)));
        });
        Row("core/" + kind + "/unescape" + suffix, escapedBytes, texts->characters,
            [texts, buffer, path] {
                ForceInstructionSet(path);
                benchmark::DoNotOptimize(UnEscapeInto(View(texts->escaped), buffer->data()));
            });
    }

    Row("public/" + kind + "/escape/" + encoding, plainBytes, texts->characters, [texts] {
        ForceInstructionSet(DefaultPath);
        String result = EscapeString(View(texts->plain));
        benchmark::DoNotOptimize(result.data());
    });
    Row("string-copy/" + kind + "/escape/" + encoding, plainBytes, texts->characters, [texts] {
        String result(texts->escaped); // the size of what escaping returns
        benchmark::DoNotOptimize(result.data());
    });
    Row("public/" + kind + "/unescape/" + encoding, escapedBytes, texts->characters, [texts] {
        ForceInstructionSet(DefaultPath);
        String result = UnEscapeString(View(texts->escaped));
        benchmark::DoNotOptimize(result.data());
    });
    Row("string-copy/" + kind + "/unescape/" + encoding, escapedBytes, texts->characters, [texts] {
        String result(texts->plain);
        benchmark::DoNotOptimize(result.data());
    });
}

void Rows(const std::string &kind, std::string plainUtf8, std::u16string plainUtf16)
{
    const auto utf8 = std::make_shared<Texts<std::string>>();
    utf8->characters = plainUtf16.size();
    utf8->escaped = EscapeString(std::string_view(plainUtf8));
    utf8->plain = std::move(plainUtf8);
    const auto utf16 = std::make_shared<Texts<std::u16string>>();
    utf16->characters = plainUtf16.size();
    utf16->escaped = EscapeString(std::u16string_view(plainUtf16));
    utf16->plain = std::move(plainUtf16);

    benchmark::AddCustomContext(
        kind + " text",
        std::to_string(utf8->plain.size()) + " bytes, " +
            std::to_string(100.0 * double(SpecialCount(utf8->plain)) / double(utf8->characters)) +
            "% special; escaped " + std::to_string(utf8->escaped.size()) + " bytes");

    const std::size_t plainBytes = utf8->plain.size();
    const std::size_t escapedBytes = utf8->escaped.size();
    const auto buffer = Prefaulted<char>(escapedBytes);
    Row("memcpy/" + kind + "/escape", plainBytes, utf8->characters, [utf8, buffer] {
        std::memcpy(buffer->data(), utf8->plain.data(), utf8->plain.size());
        benchmark::DoNotOptimize(buffer->data());
    });
    Row("memcpy/" + kind + "/unescape", escapedBytes, utf8->characters, [utf8, buffer] {
        std::memcpy(buffer->data(), utf8->escaped.data(), utf8->escaped.size());
        benchmark::DoNotOptimize(buffer->data());
    });
    Row("five-pass/" + kind + "/escape/utf8", plainBytes, utf8->characters, [utf8] {
        std::string result = FivePassOracle::Escape(utf8->plain);
        benchmark::DoNotOptimize(result.data());
    });
    Row("five-pass/" + kind + "/unescape/utf8", escapedBytes, utf8->characters, [utf8] {
        std::string result = FivePassOracle::UnEscape(utf8->escaped);
        benchmark::DoNotOptimize(result.data());
    });

    CoreRows<std::string>(kind, "utf8", utf8);
    CoreRows<std::u16string>(kind, "utf16", utf16);

    const auto qtext = std::make_shared<const QString>(QString::fromStdU16String(utf16->plain));
    Row("qt-peer/" + kind + "/escape/utf16", utf16->plain.size() * sizeof(char16_t),
        utf16->characters, [qtext] {
            QString result = qtext->toHtmlEscaped();
            benchmark::DoNotOptimize(result.data());
        });
#if defined(PALVERN_BENCH_LIBXML2)
    Row("libxml2-peer/" + kind + "/escape/utf8", plainBytes, utf8->characters, [utf8] {
        xmlChar *result =
            xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar *>(utf8->plain.c_str()));
        benchmark::DoNotOptimize(result);
        xmlFree(result);
    });
#endif
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
#if defined(__GLIBC__)
    // Every large block fresh from the system and given back when freed, so that every row
    // that returns a new text pays for its fresh pages, whatever ran before it. (By default
    // glibc may serve one from memory an earlier row freed, which has no page faults left.)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
    DefaultPath = ActiveInstructionSet();
    benchmark::AddCustomContext("machine's path", InstructionSetName(DefaultPath));
    // PALVERN_BENCH_PATH names another path for the whole-text rows, one this machine runs:
    // an AVX-512 machine can measure them as a processor without it would run them.
    if (const char *name = std::getenv("PALVERN_BENCH_PATH"); name != nullptr && *name != '\0') {
        const auto paths = SupportedInstructionSets();
        const auto named = std::find_if(paths.begin(), paths.end(), [name](InstructionSet path) {
            return std::strcmp(InstructionSetName(path), name) == 0;
        });
        if (named == paths.end()) {
            std::fprintf(stderr, "PALVERN_BENCH_PATH=%s: not a path this machine runs\n", name);
            return 1;
        }
        DefaultPath = *named;
    }
    benchmark::AddCustomContext("default path", InstructionSetName(DefaultPath));
    Rows("ordinary", OrdinaryText<std::string>(), OrdinaryText<std::u16string>());
    Rows("markup", MarkupText<std::string>(), MarkupText<std::u16string>());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
