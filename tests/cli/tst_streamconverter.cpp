// The block-wise converter against the whole-text conversion: whatever the split of an input
// into chunks, the sink receives exactly what the whole-text routines give for the whole
// input (for UTF-16 and UTF-32, the mark and then the converted code units in the input's
// byte order); the encodings the caller declares; the refusal of mark-less UTF-16 and UTF-32.

#include "cli/stream/StreamConverter.h"
#include "conversion/CharacterReferences.h"
#include "conversion/EntitySubstitution.h"

#include <QByteArray>
#include <QTest>

#include <string>
#include <string_view>

namespace {

// Checks that a StreamConverter writes the same bytes however its input is cut into chunks. The
// tests settle the expected bytes first, from the whole-text routines, by plain replacement or
// written out by hand, then feed the input in pieces to a converter whose sink appends to a
// string, and compare the two. The form says how a text becomes bytes: one byte per code unit, or
// two or four in either byte order. Marks and units are written by separate helpers, so that a
// test can leave the mark out or pair it with the wrong order. An input is any number of Feed
// calls closed by one Finish, and the tests that reuse a converter rely on Finish to separate one
// input from the next.
enum class Form { Bytes, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

} // namespace

// Qt Test stores column values in QVariant, so each type used in a column and not built into Qt
// has to be declared. The macro specializes a Qt template and works only at global scope, which is
// why the unnamed namespace closes before it and opens again after it.
Q_DECLARE_METATYPE(ConversionDirection)
Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(DeclaredEncoding)
Q_DECLARE_METATYPE(InputEncoding)

namespace {

bool IsUtf32(Form form)
{
    return form == Form::Utf32LittleEndian || form == Form::Utf32BigEndian;
}

// Code units (of UTF-16 or UTF-32) as the bytes of the form, in its byte order.
template <typename Unit> std::string Serialized(std::basic_string_view<Unit> units, Form form)
{
    // Only the wide forms may come here: Form::Bytes would be taken for two bytes per unit in
    // big-endian order. MakeCase handles that form before it gets this far.
    const int width = IsUtf32(form) ? 4 : 2;
    const bool little = form == Form::Utf16LittleEndian || form == Form::Utf32LittleEndian;
    std::string bytes;
    for (const Unit unit : units) {
        // Both char16_t and char32_t are unsigned, so the value is widened with zeros and a unit
        // such as 0xFFFFFF3C keeps its bits.
        const auto value = static_cast<std::uint32_t>(unit);
        for (int i = 0; i < width; ++i) {
            // The shift picks the byte that belongs at position i. For U+263C in two bytes,
            // little-endian shifts by 0 and then 8 and gives 3C 26; big-endian shifts by 8 and
            // then 0 and gives 26 3C.
            const int shift = 8 * (little ? i : width - 1 - i);
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    return bytes;
}
// Lets callers pass a u"" literal or a std::u16string: the template cannot deduce Unit through the
// conversion to a view. The explicit <char16_t> in the body selects the template, so this does not
// call itself. Callers with char32_t text name the unit themselves.
std::string Serialized(std::u16string_view units, Form form)
{
    return Serialized<char16_t>(units, form);
}

// The lengths are spelled out because a string built from a bare literal ends at its first NUL:
// the little-endian UTF-32 mark would shrink to FF FE, which is the UTF-16 one, and the big-endian
// mark to nothing.
std::string Mark(Form form)
{
    switch (form) {
    case Form::Utf16LittleEndian:
        return std::string("\xFF\xFE", 2);
    case Form::Utf16BigEndian:
        return std::string("\xFE\xFF", 2);
    case Form::Utf32LittleEndian:
        return std::string("\xFF\xFE\0\0", 4);
    case Form::Utf32BigEndian:
        return std::string("\0\0\xFE\xFF", 4);
    // Bytes have no mark, so the result is empty and can be prepended without a special case.
    case Form::Bytes:
        break;
    }
    return {};
}

// The input as the converter sees it, and what the whole-text routines make of it.
struct Case
{
    std::string input;
    std::string expected;
};

// Builds input and expectation from one text. The direction picks the routine, and the argument
// type picks its byte or UTF-16 overload. The tail stands for bytes at the end that do not fill a
// code unit.
Case MakeCase(ConversionDirection direction, Form form, std::u16string_view text,
              const std::string &oddTail)
{
    const bool escape = direction == ConversionDirection::Escape;
    if (form == Form::Bytes) {
        // Every code unit of the text is below 0x100 here: one byte each.
        std::string bytes(text.begin(), text.end());
        // In this form the tail is ordinary input and is converted with the rest. The rows that
        // use Form::Bytes leave it empty.
        bytes += oddTail;
        return {bytes, escape ? EscapeString(bytes) : UnEscapeString(bytes)};
    }
    // UTF-32 of these texts converts unit for unit as their UTF-16 does.
    const std::u16string converted = escape ? EscapeString(text) : UnEscapeString(text);
    // The tail is added after the conversion and is the same on both sides, since an incomplete
    // unit must come out as it went in. With "&lt;&" unescaped in UTF-16 LE and the tail "<", the
    // expectation is the mark, the units "<&" and then a single byte 3C.
    return {Mark(form) + Serialized(text, form) + oddTail,
            Mark(form) + Serialized(converted, form) + oddTail};
}

// Feeds the chunks to a fresh converter and gives back what the sink received.
std::string Converted(ConversionDirection direction, std::size_t blockSize,
                      std::initializer_list<std::string_view> chunks,
                      StreamConverter::Settings settings = {})
{
    // Declared before the converter because the sink holds a reference to it and must not outlive
    // it.
    std::string output;
    StreamConverter converter(
        direction,
        [&output](std::string_view bytes) {
            output += bytes;
            return true;
        },
        blockSize, settings);
    // The results of Feed and Finish are not checked here: a conversion that stopped early shows
    // up as output that differs from the expectation.
    for (const std::string_view chunk : chunks)
        converter.Feed(chunk);
    // Needed even after the last chunk: an input may end in "&am" or in half a code unit, and only
    // the end of the input tells that nothing will complete it.
    converter.Finish();
    return output;
}

// Makes NULs and stray bytes readable in failure messages, one pair of digits per byte with spaces
// between, so that shifted or missing bytes stand out.
QByteArray Hex(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes).toHex(' ');
}

// The smallest block the converter takes: inputs a few blocks long cross blocks within a chunk.
constexpr std::size_t kSmallBlock = 32;

} // namespace

class TestStreamConverter : public QObject
{
    Q_OBJECT

private slots:
    void everySplit_data();
    void everySplit();
    void fixedChunkSizes_data() { everySplit_data(); }
    void fixedChunkSizes();
    void eachInputDetectedOnItsOwn();
    void stopsWhenTheSinkFails();
    void utf32UnitsBeyondUtf16();
    void utf32LongText();
    void declaredEncoding_data();
    void declaredEncoding();
    void marklessWideTextRefused_data();
    void marklessWideTextRefused();
    void numericReferencesEverySplit_data();
    void numericReferencesEverySplit();
    void longZeroRun_data();
    void longZeroRun();
};

void TestStreamConverter::everySplit_data()
{
    using namespace std::string_literals;

    // The column names and types must match the QFETCH lines of both everySplit and
    // fixedChunkSizes; a mismatch only shows when the test runs.
    QTest::addColumn<ConversionDirection>("direction");
    QTest::addColumn<Form>("form");
    QTest::addColumn<std::u16string>("text");
    QTest::addColumn<QByteArray>("oddTail");

    // Texts whose references and pieces of references fall on every split point; the UTF-16
    // ones also hold code units with an ASCII special as one of their bytes (U+263C, U+2626,
    // U+3C26), which are no match.
    const std::u16string references = u"a&lt;b&amp;amp;c&apos;&quot;&gt;&am&&lt&lt;;&apos&quot";
    const std::u16string characters = u"<a href=\"x\">Fish & 'chips'</a>\r\n";
    // The s suffix keeps the text whole past its NULs. "&g\0t;" is no reference because of the NUL
    // inside it, FE FF in the middle is no mark because it is not at the start, and the final "&q"
    // is a reference that never gets completed.
    const std::u16string bytes = u"\xFF&\r\n\0&g\0t;\xFE\xFF&q"s;
    // These units go beyond 0xFF, so the text is used with the wide forms only. 0xD800 is a lone
    // surrogate: it must pass as one unit and not be joined with the one after it.
    const std::u16string wide = u"\u263C&lt;\u2626\u3C26&quot;\xA0<\xD800\u2026";

    const struct
    {
        const char *name;
        ConversionDirection direction;
        std::u16string text;
    } texts[] = {
        {"unescape references", ConversionDirection::UnEscape, references},
        {"escape references", ConversionDirection::Escape, references},
        {"escape characters", ConversionDirection::Escape, characters},
        {"unescape characters", ConversionDirection::UnEscape, characters},
        {"unescape CR NUL and stray bytes", ConversionDirection::UnEscape, bytes},
        {"escape CR NUL and stray bytes", ConversionDirection::Escape, bytes},
    };
    // Every text goes through all five forms. The expectation is worked out per form in MakeCase,
    // so a new text needs just one line in the table above.
    for (const auto &entry : texts) {
        QTest::addRow("%s, bytes", entry.name)
            << entry.direction << Form::Bytes << entry.text << QByteArray();
        QTest::addRow("%s, UTF-16 LE", entry.name)
            << entry.direction << Form::Utf16LittleEndian << entry.text << QByteArray();
        QTest::addRow("%s, UTF-16 BE", entry.name)
            << entry.direction << Form::Utf16BigEndian << entry.text << QByteArray();
        QTest::addRow("%s, UTF-32 LE", entry.name)
            << entry.direction << Form::Utf32LittleEndian << entry.text << QByteArray();
        QTest::addRow("%s, UTF-32 BE", entry.name)
            << entry.direction << Form::Utf32BigEndian << entry.text << QByteArray();
    }
    for (const auto direction : {ConversionDirection::Escape, ConversionDirection::UnEscape}) {
        const char *name = direction == ConversionDirection::Escape ? "escape" : "unescape";
        QTest::addRow("%s wide units, UTF-16 LE", name)
            << direction << Form::Utf16LittleEndian << wide << QByteArray();
        QTest::addRow("%s wide units, UTF-16 BE", name)
            << direction << Form::Utf16BigEndian << wide << QByteArray();
        // The odd byte is itself a special character here, so a converter that treated the
        // leftover as text would be caught changing it.
        QTest::addRow("%s, UTF-16 LE with an odd last byte", name)
            << direction << Form::Utf16LittleEndian << std::u16string(u"&lt;&") << QByteArray("<");
        QTest::addRow("%s, UTF-16 BE with an odd last byte", name)
            << direction << Form::Utf16BigEndian << std::u16string(u"'&amp;") << QByteArray("&");
        QTest::addRow("%s wide units, UTF-32 LE", name)
            << direction << Form::Utf32LittleEndian << wide << QByteArray();
        QTest::addRow("%s wide units, UTF-32 BE", name)
            << direction << Form::Utf32BigEndian << wide << QByteArray();
        // Three bytes are one short of a UTF-32 unit. The length is given because the tail holds
        // NULs, at which QByteArray would otherwise stop.
        QTest::addRow("%s, UTF-32 LE with three odd last bytes", name)
            << direction << Form::Utf32LittleEndian << std::u16string(u"&lt;&")
            << QByteArray("<\0\0", 3);
        QTest::addRow("%s, UTF-32 BE with one odd last byte", name)
            << direction << Form::Utf32BigEndian << std::u16string(u"'&amp;") << QByteArray("\0");
        QTest::addRow("%s, a UTF-32 mark alone", name)
            << direction << Form::Utf32BigEndian << std::u16string() << QByteArray();
        // FF FE 00 is not a whole UTF-32 mark: a UTF-16 mark and an odd byte.
        QTest::addRow("%s, three bytes of a UTF-32 mark", name)
            << direction << Form::Utf16LittleEndian << std::u16string() << QByteArray("\0", 1);
        // FF FE is also how the little-endian UTF-32 mark FF FE 00 00 begins, so the encoding is
        // settled only when the input ends.
        QTest::addRow("%s, a UTF-16 mark alone", name)
            << direction << Form::Utf16LittleEndian << std::u16string() << QByteArray();
        // FF could be the first byte of a mark, but the input ends there, so it has to come out as
        // a plain byte.
        QTest::addRow("%s, half a UTF-16 mark", name)
            << direction << Form::Bytes << std::u16string(u"\xFF") << QByteArray();
        // EF BB BF passes through like any other bytes, and what follows is converted as bytes.
        QTest::addRow("%s, a UTF-8 mark", name)
            << direction << Form::Bytes << std::u16string(u"\xEF\xBB\xBF<&amp;") << QByteArray();
        QTest::addRow("%s, the empty input", name)
            << direction << Form::Bytes << std::u16string() << QByteArray();
    }
}

// Every way of cutting the input into three chunks (empty ones included), each with the
// smallest block and the default one.
void TestStreamConverter::everySplit()
{
    QFETCH(ConversionDirection, direction);
    QFETCH(Form, form);
    QFETCH(std::u16string, text);
    QFETCH(QByteArray, oddTail);

    const Case c = MakeCase(direction, form, text, oddTail.toStdString());
    const std::string_view input = c.input;
    // UTF-32 inputs are twice as long: their second cut takes every third byte, which still
    // meets every position within a code unit.
    const std::size_t step = IsUtf32(form) ? 3 : 1;
    for (const std::size_t blockSize : {kSmallBlock, StreamConverter::kDefaultBlockSize}) {
        for (std::size_t first = 0; first <= input.size(); ++first) {
            // Starting at first makes the middle chunk empty once, and going up to the size allows
            // an empty last chunk. With a step of 3, four cuts in a row lie 0, 3, 6 and 9 bytes
            // after the first, which is 0, 3, 2 and 1 within a four-byte unit.
            for (std::size_t second = first; second <= input.size(); second += step) {
                const std::string output =
                    Converted(direction, blockSize,
                              {input.substr(0, first), input.substr(first, second - first),
                               input.substr(second)});
                // Compared by hand so that the message can name the block size and the split; the
                // hex text is built only on a mismatch. QFAIL leaves the function, so a row
                // reports its first bad split only.
                if (output != c.expected) {
                    QFAIL(qPrintable(QStringLiteral("block %1, split at %2 and %3:\n got  %4\n "
                                                    "want %5")
                                         .arg(blockSize)
                                         .arg(first)
                                         .arg(second)
                                         .arg(Hex(output), Hex(c.expected))));
                }
            }
        }
    }
}

// The input in chunks of one size, from one byte up, with the smallest block: references cut
// into many small pieces in a row.
void TestStreamConverter::fixedChunkSizes()
{
    QFETCH(ConversionDirection, direction);
    QFETCH(Form, form);
    QFETCH(std::u16string, text);
    QFETCH(QByteArray, oddTail);

    const Case c = MakeCase(direction, form, text, oddTail.toStdString());
    const std::string_view input = c.input;
    // With chunks of one byte, "&quot;" in UTF-32 arrives in 24 separate calls. Sizes such as 3, 5
    // and 7 are no multiple of a unit, so the cuts wander through its bytes.
    for (std::size_t size = 1; size <= 8; ++size) {
        std::string output;
        StreamConverter converter(
            direction,
            [&output](std::string_view bytes) {
                output += bytes;
                return true;
            },
            kSmallBlock);
        // The last chunk may be shorter, as substr stops at the end of the input. An empty input
        // gets no Feed at all, just Finish, and must give an empty output.
        for (std::size_t at = 0; at < input.size(); at += size)
            converter.Feed(input.substr(at, size));
        converter.Finish();
        QVERIFY2(output == c.expected,
                 qPrintable(QStringLiteral("chunks of %1: got %2").arg(size).arg(Hex(output))));
    }
}

// One converter for several inputs in a row: each is detected and converted on its own, and
// nothing held back at the end of one reaches into the next.
void TestStreamConverter::eachInputDetectedOnItsOwn()
{
    std::string output;
    StreamConverter converter(ConversionDirection::UnEscape, [&output](std::string_view bytes) {
        output += bytes;
        return true;
    });
    const std::string little =
        Mark(Form::Utf16LittleEndian) + Serialized(u"&lt;&am", Form::Utf16LittleEndian);
    // The order of the rows matters, because many endings would join with the next input if
    // anything were kept. "&am" followed by "p;" would make "&amp;", FE followed by FF FE would
    // begin with a big-endian mark, and "&lt" followed by ";" would become "<".
    const struct
    {
        std::string input;
        std::string expected;
    } inputs[] = {
        {little, Mark(Form::Utf16LittleEndian) + Serialized(u"<&am", Form::Utf16LittleEndian)},
        {"p;&gt;", "p;>"},
        {"\xFE", "\xFE"},
        {std::string("\xFF\xFE", 2), std::string("\xFF\xFE", 2)},
        {"&lt", "&lt"},
        {";", ";"},
        // An odd last byte belongs to its own input alone.
        {std::string("\xFF\xFE<\0A", 5), std::string("\xFF\xFE<\0A", 5)},
        {std::string("\xFF\xFE&\0l\0t\0;\0", 10), std::string("\xFF\xFE<\0", 4)},
        {std::string("\0\0\xFE\xFF\0\0\0&\0", 9), std::string("\0\0\xFE\xFF\0\0\0&\0", 9)},
        {std::string("\0\0\xFE\xFF\0\0\0<", 8), std::string("\0\0\xFE\xFF\0\0\0<", 8)},
    };
    for (const auto &entry : inputs) {
        // The string is shared by all inputs while the converter lives on, so it is emptied here
        // to hold the output of one input alone.
        output.clear();
        converter.Feed(entry.input);
        converter.Finish();
        QCOMPARE(Hex(output), Hex(entry.expected));
    }
}

// A failed write ends the conversion: nothing more goes to the sink, and Feed and Finish say so.
void TestStreamConverter::stopsWhenTheSinkFails()
{
    int calls = 0;
    StreamConverter converter(ConversionDirection::Escape, [&calls](std::string_view) {
        ++calls;
        return false;
    });
    QVERIFY(!converter.Feed("<a> b\n"));
    QVERIFY(!converter.Feed("more"));
    QVERIFY(!converter.Finish());
    QVERIFY(!converter.Feed("next input"));
    QVERIFY(!converter.Finish());
    QCOMPARE(calls, 1);
}

// UTF-32 code units beyond U+FFFF, and beyond Unicode, whose low byte or bytes spell a special
// character or a reference: none is touched, the real ones around them are converted.
void TestStreamConverter::utf32UnitsBeyondUtf16()
{
    // Written out by hand since MakeCase starts from UTF-16 text, which cannot hold these units.
    // Cut to 16 bits, 0x3C0026 and 0x110026 would become "&" and 0x2600003B would become ";"; cut
    // to 8 bits, 0x1F026 would become "&" and 0xFFFFFF3C would become "<".
    const std::u32string text = {0x1F026,  U'&',     U'l',       U't', U';',
                                 0x3C0026, 0x110026, 0xFFFFFF3C, U'<', 0x2600003B};
    // Only the real "&" and "<" grow, by four and three units, which takes the ten units to
    // seventeen.
    const std::u32string escaped = {0x1F026, U'&', U'a', U'm',     U'p',      U';',
                                    U'l',    U't', U';', 0x3C0026, 0x110026,  0xFFFFFF3C,
                                    U'&',    U'l', U't', U';',     0x2600003B};
    // "&lt;" shrinks from four units to one, and the "<" that was already there stays, which
    // leaves seven units.
    const std::u32string unescaped = {0x1F026,    U'<', 0x3C0026,  0x110026,
                                      0xFFFFFF3C, U'<', 0x2600003B};
    for (const Form form : {Form::Utf32LittleEndian, Form::Utf32BigEndian}) {
        const std::string input = Mark(form) + Serialized<char32_t>(text, form);
        QCOMPARE(Hex(Converted(ConversionDirection::Escape, kSmallBlock, {input})),
                 Hex(Mark(form) + Serialized<char32_t>(escaped, form)));
        QCOMPARE(Hex(Converted(ConversionDirection::UnEscape, kSmallBlock, {input})),
                 Hex(Mark(form) + Serialized<char32_t>(unescaped, form)));
    }
}

namespace {

// Works on its own copy of the text. The search resumes after the inserted piece, so a replacement
// is not scanned again: with "&" turned into "&amp;" it would otherwise find its own "&" forever.
// For the same reason "&amp;amp;" becomes "&amp;" and not "&" in one pass. The piece searched for
// must not be empty, or the loop would not end.
std::u32string ReplacedAll(std::u32string text, std::u32string_view from, std::u32string_view to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::u32string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// A long UTF-32 text, references at every offset, characters beyond U+FFFF in its second half
// only: against the literal five passes of each direction.
void TestStreamConverter::utf32LongText()
{
    std::u32string text;
    // One repeat has 26 units, so this stops at 3016. The "&g" at its end runs into the "a" of the
    // next repeat and stays an unfinished reference in the middle of the text.
    while (text.size() < 3000)
        text += U"a&lt;b&amp;amp;c&quot;'<&g";
    // 0x3C0026 has "&" as its lower half and stands right before a real reference, so mistaking it
    // for an ampersand would change the output.
    while (text.size() < 6000)
        text += U"\U0001F41F&gt;\x3C0026&apos;&&am";
    // The ampersand goes first. Done later, it would also hit the references just inserted, and
    // "<" would end up as "&amp;lt;".
    std::u32string escaped = ReplacedAll(text, U"&", U"&amp;");
    for (const auto &[from, to] : {std::pair{U"'", U"&apos;"}, std::pair{U"\"", U"&quot;"},
                                   std::pair{U"<", U"&lt;"}, std::pair{U">", U"&gt;"}})
        escaped = ReplacedAll(escaped, from, to);
    // Here the ampersand goes last. Done first, "&amp;lt;" would become "&lt;" and a later pass
    // would turn that into "<", undoing two levels of escaping instead of one.
    std::u32string unescaped = text;
    for (const auto &[from, to] :
         {std::pair{U"&apos;", U"'"}, std::pair{U"&quot;", U"\""}, std::pair{U"&lt;", U"<"},
          std::pair{U"&gt;", U">"}, std::pair{U"&amp;", U"&"}})
        unescaped = ReplacedAll(unescaped, from, to);

    const Form form = Form::Utf32BigEndian;
    const std::string input = Mark(form) + Serialized<char32_t>(text, form);
    for (const std::size_t blockSize : {std::size_t{100}, StreamConverter::kDefaultBlockSize}) {
        QCOMPARE(Hex(Converted(ConversionDirection::Escape, blockSize, {input})),
                 Hex(Mark(form) + Serialized<char32_t>(escaped, form)));
        QCOMPARE(Hex(Converted(ConversionDirection::UnEscape, blockSize, {input})),
                 Hex(Mark(form) + Serialized<char32_t>(unescaped, form)));
    }
}

void TestStreamConverter::declaredEncoding_data()
{
    using Declared = DeclaredEncoding;
    QTest::addColumn<Declared>("declared");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // escaped

    // Takes a view so that the length comes along and NULs are kept. The bytes are copied into the
    // QByteArray, so it can be given temporaries.
    const auto bytes = [](std::string_view text) {
        return QByteArray(text.data(), qsizetype(text.size()));
    };
    const std::string lt16 = Serialized(u"<", Form::Utf16LittleEndian);
    QTest::newRow("utf-16le, no mark")
        << Declared::Utf16LittleEndian << bytes(Serialized(u"a<", Form::Utf16LittleEndian))
        << bytes(Serialized(u"a&lt;", Form::Utf16LittleEndian));
    // Read as big-endian, FF FE is the unit FFFE and is passed on. The 00 3C after it is "<" in
    // that order only, which proves that the declaration wins over the mark.
    QTest::newRow("utf-16be over a UTF-16LE mark: FFFE is a unit like any other")
        << Declared::Utf16BigEndian << bytes(Mark(Form::Utf16LittleEndian) + std::string("\0<", 2))
        << bytes(Mark(Form::Utf16LittleEndian) + Serialized(u"&lt;", Form::Utf16BigEndian));
    QTest::newRow("utf-32le, no mark")
        << Declared::Utf32LittleEndian << bytes(Serialized(u"<", Form::Utf32LittleEndian))
        << bytes(Serialized(u"&lt;", Form::Utf32LittleEndian));
    // The last byte does not make a unit, so it stays "<" while the quote before it is escaped.
    QTest::newRow("utf-32be, no mark, an odd byte")
        << Declared::Utf32BigEndian << bytes(Serialized(u"\"", Form::Utf32BigEndian) + "<")
        << bytes(Serialized(u"&quot;", Form::Utf32BigEndian) + "<");
    // Read by its mark, this input would be UTF-32 with one leftover byte and nothing to convert.
    // Declared as bytes, it has its "<" escaped.
    QTest::newRow("utf-8 over a UTF-32 mark")
        << Declared::Bytes << bytes(Mark(Form::Utf32LittleEndian) + "<")
        << bytes(Mark(Form::Utf32LittleEndian) + "&lt;");
    // Each "<" and ">" is replaced as a single byte and the NUL behind it stays, so the 16 bytes
    // grow by three twice, to 22.
    QTest::newRow("utf-8 over the NUL pattern")
        << Declared::Bytes << bytes(Serialized(u"<abcdef>", Form::Utf16LittleEndian))
        << bytes(std::string("&lt;\0a\0b\0c\0d\0e\0f\0&gt;\0", 22));
    QTest::newRow("utf-16 with a little-endian mark")
        << Declared::Utf16 << bytes(Mark(Form::Utf16LittleEndian) + lt16)
        << bytes(Mark(Form::Utf16LittleEndian) + Serialized(u"&lt;", Form::Utf16LittleEndian));
    QTest::newRow("utf-16 without a mark: big-endian")
        << Declared::Utf16 << bytes(Serialized(u"<", Form::Utf16BigEndian))
        << bytes(Serialized(u"&lt;", Form::Utf16BigEndian));
    QTest::newRow("utf-32 with a little-endian mark")
        << Declared::Utf32
        << bytes(Mark(Form::Utf32LittleEndian) + Serialized(u"<", Form::Utf32LittleEndian))
        << bytes(Mark(Form::Utf32LittleEndian) + Serialized(u"&lt;", Form::Utf32LittleEndian));
    QTest::newRow("utf-32 without a mark: big-endian")
        << Declared::Utf32 << bytes(Serialized(u">", Form::Utf32BigEndian))
        << bytes(Serialized(u"&gt;", Form::Utf32BigEndian));
}

// A declared encoding holds from the first byte, whatever the input starts with, and for every
// split of it.
void TestStreamConverter::declaredEncoding()
{
    QFETCH(DeclaredEncoding, declared);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    // The view used for cutting points into this string, so it has to live as long as the loop.
    const std::string whole = input.toStdString();
    const std::string_view view = whole;
    for (std::size_t cut = 0; cut <= view.size(); ++cut) {
        const std::string output =
            Converted(ConversionDirection::Escape, kSmallBlock,
                      {view.substr(0, cut), view.substr(cut)}, {declared, false});
        QCOMPARE(Hex(output), Hex(expected.toStdString()));
    }
}

void TestStreamConverter::marklessWideTextRefused_data()
{
    using Encoding = InputEncoding;
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Encoding>("suspected"); // Bytes: converted as bytes

    const std::u16string text = u"<p>Fish & chips, cr\xE8me br\xFBl\xE9e \u20AC3</p>\n";
    std::u16string longText;
    // Counted in units, which take two or four bytes each, so the input is at least six times
    // kSniffBytes long.
    while (longText.size() < 3 * kSniffBytes)
        longText += text;
    const auto bytes = [](const std::string &b) {
        return QByteArray::fromStdString(b);
    };
    const struct
    {
        const char *name;
        Form form;
        Encoding encoding;
    } forms[] = {
        {"UTF-16LE", Form::Utf16LittleEndian, Encoding::Utf16LittleEndian},
        {"UTF-16BE", Form::Utf16BigEndian, Encoding::Utf16BigEndian},
        {"UTF-32LE", Form::Utf32LittleEndian, Encoding::Utf32LittleEndian},
        {"UTF-32BE", Form::Utf32BigEndian, Encoding::Utf32BigEndian},
    };
    for (const auto &f : forms) {
        QTest::addRow("%s, short", f.name) << bytes(Serialized(text, f.form)) << f.encoding;
        QTest::addRow("%s, longer than the part judged", f.name)
            << bytes(Serialized(longText, f.form)) << f.encoding;
    }
    // The length of 16 counts the NUL that closes the literal. NULs fill five of the eight odd
    // offsets, where little-endian UTF-16 has its high bytes, but "<", "&" and ">" hold the other
    // three, so this must still pass as bytes.
    QTest::newRow("text with a few NULs")
        << bytes(std::string("a\0b<c\0d&e\0f>g\0h", 16)) << Encoding::Bytes;
    QTest::newRow("nothing but NULs") << QByteArray(64, '\0') << Encoding::Bytes;
    // Six bytes that really are UTF-16 are converted as bytes all the same: each "<" and ">" is
    // escaped and the NULs are kept.
    QTest::newRow("too short to judge")
        << bytes(Serialized(u"<a>", Form::Utf16LittleEndian)) << Encoding::Bytes;
}

// Mark-less UTF-16 and UTF-32 text is refused whatever the split, before anything reaches the
// sink; the next input is converted again. Bytes that only hold NULs here and there are bytes.
void TestStreamConverter::marklessWideTextRefused()
{
    using Encoding = InputEncoding;
    QFETCH(QByteArray, input);
    QFETCH(Encoding, suspected);

    const std::string whole = input.toStdString();
    const std::string_view view = whole;
    // Limits the number of cuts for the long inputs to about forty. The lower bound of 1 keeps the
    // loop moving when the input has fewer than 40 bytes, where the division gives 0.
    const std::size_t step = std::max<std::size_t>(1, view.size() / 40);
    for (std::size_t cut = 0; cut <= view.size(); cut += step) {
        std::string output;
        StreamConverter converter(ConversionDirection::Escape, [&output](std::string_view b) {
            output += b;
            return true;
        });
        // The results of both Feed calls are left unchecked, since the test does not fix which
        // call notices the encoding. What counts is that Finish reports it.
        converter.Feed(view.substr(0, cut));
        converter.Feed(view.substr(cut));
        const bool finished = converter.Finish();
        if (suspected == Encoding::Bytes) {
            QVERIFY(finished);
            QVERIFY(!converter.Refused());
            QCOMPARE(Hex(output), Hex(EscapeString(whole)));
        } else {
            QVERIFY(!finished);
            QVERIFY(converter.Refused());
            QCOMPARE(converter.SuspectedEncoding(), suspected);
            // Holds for the long inputs as well: no part of them may be written before the
            // encoding has been judged.
            QCOMPARE(output, std::string());
        }
        // The same converter takes another input after Finish. A refusal ends with the input it
        // was about, so Feed succeeds again and Refused is back to false.
        output.clear();
        QVERIFY(converter.Feed("<"));
        QVERIFY(converter.Finish());
        QVERIFY(!converter.Refused());
        QCOMPARE(output, std::string("&lt;"));
    }
}

void TestStreamConverter::numericReferencesEverySplit_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<std::u16string>("text");

    const std::u16string references =
        u"&#60;&#x3c;&#X3C;&#38;amp;&#0;&#;&#x;&#xD800;&#x10FFFF;&#1114112;&#x1F600;&#00000065;"
        u"&#6&#x4&lt;&#9;&amp;#60;";
    // Leading zeros beyond a stitch and a block, decoded or not, and what follows them.
    const std::u16string zeros(40, u'0');
    const std::u16string longOnes = u"&#" + zeros + u"60;&#x" + zeros + zeros + u"1F41F;&#" +
                                    zeros + u"x41;&#x" + zeros + u";&#" + zeros + u"12345678;&#" +
                                    zeros + u"&lt;&#x" + zeros + u"D800;&#" + zeros + u"1114111;" +
                                    zeros + u";&#" + zeros;
    for (const Form form : {Form::Bytes, Form::Utf16LittleEndian, Form::Utf16BigEndian,
                            Form::Utf32LittleEndian, Form::Utf32BigEndian}) {
        QTest::addRow("form %d", int(form)) << form << references;
        QTest::addRow("form %d, long references", int(form)) << form << longOnes;
    }
}

// Numeric character references split at every point: the result is that of the whole-text
// routine, in every encoding.
void TestStreamConverter::numericReferencesEverySplit()
{
    QFETCH(Form, form);
    QFETCH(std::u16string, text);

    std::string input;
    std::string expected;
    if (form == Form::Bytes) {
        // Narrowing each unit to a byte loses nothing because the texts of this test are plain
        // ASCII.
        input.assign(text.begin(), text.end());
        // The routine writes into a buffer as large as the input and returns the end of what it
        // wrote, and the second resize cuts the rest off. This depends on no reference decoding to
        // more units than it is spelled with: "&#x1F600;" has nine characters and becomes two
        // units in UTF-16.
        expected.resize(input.size());
        expected.resize(std::size_t(UnEscapeWithCharacterReferencesInto(input, expected.data()) -
                                    expected.data()));
    } else if (IsUtf32(form)) {
        // Widening unit by unit is enough here, as ASCII text has no surrogate pairs to join.
        const std::u32string units(text.begin(), text.end());
        std::u32string decoded(units.size(), U'\0');
        decoded.resize(std::size_t(UnEscapeWithCharacterReferencesInto(units, decoded.data()) -
                                   decoded.data()));
        input = Mark(form) + Serialized<char32_t>(units, form);
        expected = Mark(form) + Serialized<char32_t>(decoded, form);
    } else {
        std::u16string decoded(text.size(), u'\0');
        decoded.resize(std::size_t(UnEscapeWithCharacterReferencesInto(text, decoded.data()) -
                                   decoded.data()));
        input = Mark(form) + Serialized(text, form);
        expected = Mark(form) + Serialized(decoded, form);
    }
    const std::string_view view = input;
    for (std::size_t first = 0; first <= view.size(); ++first) {
        // The first cut visits every offset, so the second can go in steps of 3 in all forms; 3
        // shares no factor with 2 or 4, so it still meets each position within a unit.
        for (std::size_t second = first; second <= view.size(); second += 3) {
            const std::string output = Converted(
                ConversionDirection::UnEscape, kSmallBlock,
                {view.substr(0, first), view.substr(first, second - first), view.substr(second)},
                {DeclaredEncoding::Detect, true});
            if (output != expected)
                QFAIL(qPrintable(QStringLiteral("split at %1 and %2:\n got  %3\n want %4")
                                     .arg(first)
                                     .arg(second)
                                     .arg(Hex(output), Hex(expected))));
        }
    }
}

void TestStreamConverter::longZeroRun_data()
{
    QTest::addColumn<std::string>("end"); // what follows the zeros
    QTest::addColumn<std::string>(
        "expected"); // what the zeros and the end become, or empty: as they are

    QTest::newRow("decoded") << std::string("60;") << std::string("<");
    QTest::newRow("beyond U+FFFF") << std::string("1F41F;") << std::string("\xF0\x9F\x90\x9F");
    QTest::newRow("zeros only") << std::string(";") << std::string();
    QTest::newRow("too large") << std::string("1114112;") << std::string();
    QTest::newRow("broken by a reference") << std::string("&lt;") << std::string();
    QTest::newRow("the input ends") << std::string() << std::string();
}

// A reference with millions of leading zeros, in pieces: decoded whole, or written back zero
// for zero, never collected in one output.
void TestStreamConverter::longZeroRun()
{
    QFETCH(std::string, end);
    QFETCH(std::string, expected);

    const bool hexadecimal = end == "1F41F;";
    const std::string start = hexadecimal ? "&#x" : "&#";
    const std::size_t zeros = std::size_t{3} << 20;
    const std::string piece(65536, '0');
    std::string output;
    std::size_t largest = 0;
    StreamConverter converter(ConversionDirection::UnEscape,
                              [&](std::string_view bytes) {
                                  output += bytes;
                                  largest = std::max(largest, bytes.size());
                                  return true;
                              },
                              StreamConverter::kDefaultBlockSize, {DeclaredEncoding::Detect, true});
    QVERIFY(converter.Feed("a " + start));
    for (std::size_t fed = 0; fed < zeros; fed += piece.size())
        QVERIFY(converter.Feed(piece));
    QVERIFY(converter.Feed(end));
    QVERIFY(converter.Finish());

    const std::string whole = start + std::string(zeros, '0') + end;
    if (expected.empty())
        expected = end == "&lt;" ? start + std::string(zeros, '0') + "<" : whole;
    QVERIFY(output == "a " + expected);
    QVERIFY(largest <= 2 * StreamConverter::kDefaultBlockSize);
}

// Makes a main with a QCoreApplication, so the tests run without a display. The .moc file has to
// be included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestStreamConverter)
#include "tst_streamconverter.moc"
