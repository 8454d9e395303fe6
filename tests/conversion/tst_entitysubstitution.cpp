/*
 * Checks that escaping and unescaping the five XML characters gives the same result on every
 * instruction set the machine supports, in UTF-8 and in UTF-16. Expected values come from
 * hand-written rows, from a separate five-pass oracle or, for round trips, from the text itself.
 * Helpers return an empty byte array for agreement and a description of the first problem
 * otherwise, so a test verifies emptiness and prints the rest. The forced instruction set is state
 * shared by the whole process: tests change it freely, and it is put back after each row from the
 * value saved before the first test.
 */
#include "conversion/ConversionKernels.h"
#include "conversion/EntitySubstitution.h"
#include "conversion/InstructionSet.h"
#include "tests/support/ConversionChecks.h"
#include "tests/support/FivePassOracle.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace ConversionChecks;

// Data rows carry these types through Qt's metatype system, both when a column is added and when a
// test fetches it.
Q_DECLARE_METATYPE(Direction)
Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(InstructionSet)

// A failed comparison names the paths, not their numbers.
char *toString(InstructionSet set)
{
    // QCOMPARE frees the returned text with delete[], so it has to be a qstrdup copy and not the
    // name itself.
    return qstrdup(InstructionSetName(set));
}

namespace {

// String is std::string or std::u16string and picks the code unit width of both the routines and
// the oracle. The path under test is whichever one the caller has forced.
template <typename String> QByteArray FirstOracleMismatch(Source source)
{
    for (const String &text : RandomTexts<String>(source)) {
        QByteArray problem =
            Mismatch(Direction::Escape, text, FivePassOracle::Escape<String>(text));
        // Unescaping is compared only once escaping has agreed, so the reported problem is the
        // first for this text. The same raw text serves both directions; it is not escaped
        // beforehand.
        if (problem.isEmpty()) {
            problem = Mismatch(Direction::UnEscape, text, FivePassOracle::UnEscape<String>(text));
        }
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

// Needs no oracle: unescaping must undo escaping for any text, so "&lt;" becomes "&amp;lt;" and
// comes back as "&lt;". The opposite order would not hold, since "<" unescapes to itself and then
// escapes to "&lt;".
template <typename String> QByteArray FirstRoundTripMismatch(Source source)
{
    for (const String &text : RandomTexts<String>(source)) {
        const String escaped = EscapeString(text);
        const String back = UnEscapeString(escaped);
        if (back != text) {
            return "escaping " + Readable(text) + " gave " + Readable(escaped) +
                   ", which unescapes to " + Readable(back);
        }
    }
    return {};
}

// Every path this machine runs, each forced in turn: fn(path) returns a problem or nothing.
// The first problem comes back with the path's name in front.
template <typename Check> QByteArray FirstMismatchOnAnyPath(Check check)
{
    for (const InstructionSet set : SupportedInstructionSets()) {
        // The set stays forced after the loop, or after an early return on a problem; cleanup()
        // restores the initial one.
        ForceInstructionSet(set);
        if (const QByteArray problem = check(); !problem.isEmpty()) {
            return QByteArray(InstructionSetName(set)) + " path: " + problem;
        }
    }
    return {};
}

// Makes the same two comparisons as FirstOracleMismatch, but on texts built around one chosen
// piece instead of random ones.
template <typename String> QByteArray FirstMismatchAroundPiece(const String &piece)
{
    for (const String &text : TextsAroundPiece(piece)) {
        QByteArray problem =
            Mismatch(Direction::Escape, text, FivePassOracle::Escape<String>(text));
        if (problem.isEmpty()) {
            problem = Mismatch(Direction::UnEscape, text, FivePassOracle::UnEscape<String>(text));
        }
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

} // namespace

class TestEntitySubstitution : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Has to be read before any test forces a path, since forcingAPathMakesItsTableActive
        // compares these with the best supported set.
        initialPath = ActiveInstructionSet();
        initialTable = ActiveKernels().set;
    }
    // Qt Test runs this after every data row, including one that failed and returned early, so no
    // forced path leaks into the next.
    void cleanup() { ForceInstructionSet(initialPath); }

    void edgeCases_data();
    void edgeCases();
    void agreesWithFivePassOracle_data();
    void agreesWithFivePassOracle();
    // Shares the oracle test's rows, so both tests must fetch the same three column names.
    void roundTripGivesTheText_data() { agreesWithFivePassOracle_data(); }
    void roundTripGivesTheText();
    void piecesAtEveryBlockOffset_data();
    void piecesAtEveryBlockOffset();
    void largeTextsOnEveryPath();
    void forcingAPathMakesItsTableActive();
    void unavailablePathIsRefused();

private:
    // Scalar is only a placeholder until initTestCase() stores the real values.
    InstructionSet initialPath = InstructionSet::Scalar;
    InstructionSet initialTable = InstructionSet::Scalar;
};

void TestEntitySubstitution::edgeCases_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // The values must be streamed in the order of the columns above: direction, input, expected.
    const auto escape = [](const char *name, const QByteArray &input, const QByteArray &expected) {
        QTest::newRow(name) << Direction::Escape << input << expected;
    };
    const auto unescape = [](const char *name, const QByteArray &input,
                             const QByteArray &expected) {
        QTest::newRow(name) << Direction::UnEscape << input << expected;
    };
    const auto unchanged = [&](const char *name, const QByteArray &input) {
        unescape(name, input, input);
    };

    escape("escape empty", "", "");
    escape("escape expression", "a < b && c > d", "a &lt; b &amp;&amp; c &gt; d");
    escape("escape all five", "&'\"<>", "&amp;&apos;&quot;&lt;&gt;");
    // Escaping does not recognise existing references. If it left "&lt;" alone, unescaping would
    // give "<" and the round trip would lose the text.
    escape("escape a reference again", "&lt;", "&amp;lt;");
    escape("escape keeps line breaks and tabs", "a\r\n\tb\n", "a\r\n\tb\n");
    // Ħ and ļ are U+0126 and U+013C: cut to a byte they would read as '&' and '<'.
    escape("escape keeps non-ASCII", "é<€>Ħļ😀", "é&lt;€&gt;Ħļ😀");
    // The lengths are explicit because a QByteArray made from a plain C string stops at the first
    // NUL and would hold just "a".
    escape("escape keeps NUL", QByteArray("a\0<b", 4), QByteArray("a\0&lt;b", 7));

    unescape("unescape empty", "", "");
    unescape("unescape all five", "&amp;&apos;&quot;&lt;&gt;", "&'\"<>");
    // Output is not scanned again. Replacing "&amp;" first and "&lt;" in a later pass would turn
    // "&amp;lt;" into "&lt;" and then into "<".
    unescape("unescape one level of lt", "&amp;lt;", "&lt;");
    unescape("unescape one level of amp", "&amp;amp;", "&amp;");
    unescape("unescape one level of quot", "&amp;quot;", "&quot;");
    unescape("unescape resumes after reference", "&lt;lt;", "<lt;");
    // The first '&' starts no reference, so only that one unit may be passed over; skipping
    // further would miss the reference that begins right after it.
    unescape("unescape ampersand before reference", "&&lt;", "&<");
    unchanged("unescape is case-sensitive LT", "&LT;");
    unchanged("unescape is case-sensitive Amp", "&Amp;");
    unchanged("decimal reference unchanged", "&#60;");
    unchanged("hexadecimal reference unchanged", "&#x3C;");
    unchanged("other named reference unchanged", "&nbsp;");
    unchanged("lone ampersand unchanged", "&");
    unchanged("reference without semicolon unchanged", "&lt");
    unchanged("reference without semicolon before text", "&lt x&gt");
    unchanged("truncated reference at end unchanged", "x&amp");
    unchanged("truncated apos at end unchanged", "&apos");
    unchanged("NUL inside a reference", QByteArray("&l\0t;", 5));
    unescape("unescape keeps line breaks and tabs", "a\r\n&lt;\tb", "a\r\n<\tb");
    unescape("unescape keeps non-ASCII", "é&amp;€&quot;😀", "é&€\"😀");
    // Ħ and Ŵ are U+0126 and U+0174: cut to a byte they would read as '&' and 't'.
    unchanged("unescape compares whole code units", "Ħlt; &lŴ;");
    unescape("unescape keeps NUL", QByteArray("&lt;\0&amp;", 10), QByteArray("<\0&", 3));
}

void TestEntitySubstitution::edgeCases()
{
    QFETCH(Direction, direction);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    // Each row runs in both widths on every path, so the prefix added below is what tells the two
    // apart in a failure.
    const QByteArray inUtf8 =
        FirstMismatchOnAnyPath([&] { return Mismatch(direction, Utf8(input), Utf8(expected)); });
    QVERIFY2(inUtf8.isEmpty(), ("UTF-8, " + inUtf8).constData());
    const QByteArray inUtf16 =
        FirstMismatchOnAnyPath([&] { return Mismatch(direction, Utf16(input), Utf16(expected)); });
    QVERIFY2(inUtf16.isEmpty(), ("UTF-16, " + inUtf16).constData());
}

void TestEntitySubstitution::agreesWithFivePassOracle_data()
{
    QTest::addColumn<InstructionSet>("path");
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<Source>("source");

    const std::pair<const char *, Source> sources[] = {
        {"characters", Source::Characters},
        {"reference fragments", Source::ReferenceFragments},
        {"long characters", Source::LongCharacters},
        {"long reference fragments", Source::LongReferenceFragments},
        {"mixed widths", Source::MixedWidths},
    };
    // Rows exist just for the sets this machine supports: ten for each path, from two widths and
    // five sources. The row name identifies the failing combination, so the tests need not add the
    // path to their message.
    for (const InstructionSet path : SupportedInstructionSets()) {
        for (const bool utf16 : {false, true}) {
            for (const auto &[name, source] : sources) {
                QTest::addRow("%s %s %s", InstructionSetName(path), utf16 ? "UTF-16" : "UTF-8",
                              name)
                    << path << utf16 << source;
            }
        }
    }
}

void TestEntitySubstitution::agreesWithFivePassOracle()
{
    QFETCH(InstructionSet, path);
    QFETCH(bool, utf16);
    QFETCH(Source, source);

    // Must come before the first conversion, which would otherwise run on the path active at
    // start.
    ForceInstructionSet(path);
    const QByteArray problem = utf16 ? FirstOracleMismatch<std::u16string>(source)
                                     : FirstOracleMismatch<std::string>(source);
    QVERIFY2(problem.isEmpty(), problem.constData());
}

void TestEntitySubstitution::roundTripGivesTheText()
{
    QFETCH(InstructionSet, path);
    QFETCH(bool, utf16);
    QFETCH(Source, source);

    ForceInstructionSet(path);
    const QByteArray problem = utf16 ? FirstRoundTripMismatch<std::u16string>(source)
                                     : FirstRoundTripMismatch<std::string>(source);
    QVERIFY2(problem.isEmpty(), problem.constData());
}

void TestEntitySubstitution::piecesAtEveryBlockOffset_data()
{
    QTest::addColumn<QByteArray>("piece");

    // Nothing at all (empty texts, one unit, long runs with nothing to do), the five characters,
    // every prefix of a reference, whole references, and code units that only look like '&'
    // or '<' once cut to a byte (U+0126, U+013C).
    const char *const pieces[] = {"",         "&",     "'",           "\"",       "<",      ">",
                                  "&l",       "&lt",   "&lt;",        "&g",       "&gt;",   "&a",
                                  "&am",      "&amp",  "&amp;",       "&ap",      "&apo",   "&apos",
                                  "&apos;",   "&q",    "&quo",        "&quot",    "&quot;", "&&lt;",
                                  "&amp;lt;", "&#60;", "\xC4\xA6lt;", "&\xC4\xBC"};
    for (const char *piece : pieces) {
        // The piece itself names the row, in readable form because some pieces hold quotes or
        // non-ASCII bytes.
        QTest::newRow(Readable(std::string(piece)).constData()) << QByteArray(piece);
    }
}

void TestEntitySubstitution::piecesAtEveryBlockOffset()
{
    QFETCH(QByteArray, piece);

    const QByteArray inUtf8 =
        FirstMismatchOnAnyPath([&] { return FirstMismatchAroundPiece(Utf8(piece)); });
    QVERIFY2(inUtf8.isEmpty(), ("UTF-8, " + inUtf8).constData());
    const QByteArray inUtf16 =
        FirstMismatchOnAnyPath([&] { return FirstMismatchAroundPiece(Utf16(piece)); });
    QVERIFY2(inUtf16.isEmpty(), ("UTF-16, " + inUtf16).constData());
}

void TestEntitySubstitution::largeTextsOnEveryPath()
{
    // Several megabytes: results this large get their memory advised before the first write,
    // and long runs of dense and of sparse blocks follow each other.
    QByteArray text;
    const QByteArray dense = "<a href=\"x\">&amp;'\xC3\xA9'</a>&&<<>>\"\"";
    const QByteArray sparse =
        "Plain words and spaces, an \xC3\xA9 and a & or a < now and then.\r\n";
    // Stops at the first size of 4.5 MiB or more. Each turn adds 1320 bytes of dense text (40
    // times 33) and then 2400 of sparse text (40 times 60), so a conversion keeps switching
    // between the two.
    while (text.size() < 9 * 512 * 1024) {
        text += dense.repeated(40) + sparse.repeated(40);
    }
    // Both widths are prepared once, outside the check, because the check runs again for each
    // path.
    const std::string utf8 = Utf8(text);
    const std::u16string utf16 = Utf16(text);
    const QByteArray problem = FirstMismatchOnAnyPath([&] {
        QByteArray found = Mismatch(Direction::Escape, utf8, FivePassOracle::Escape(utf8));
        if (found.isEmpty()) {
            found = Mismatch(Direction::Escape, utf16, FivePassOracle::Escape(utf16));
        }
        if (found.isEmpty() && UnEscapeString(EscapeString(utf16)) != utf16) {
            found = "the UTF-16 text does not come back from escaping";
        }
        if (found.isEmpty()) {
            found = Mismatch(Direction::UnEscape, utf8, FivePassOracle::UnEscape(utf8));
        }
        // Cuts the description to 300 bytes, as it may quote texts of several megabytes.
        return found.left(300);
    });
    QVERIFY2(problem.isEmpty(), problem.constData());
}

void TestEntitySubstitution::forcingAPathMakesItsTableActive()
{
    // What runs is the table the routines call, not the name the dispatch reports: a table of
    // a wider instruction set handed out for a narrower one would crash the processors that
    // lack it, and agree with the oracle everywhere else.
    const std::vector<InstructionSet> supported = SupportedInstructionSets();
    // Guards the front() and back() calls below, which are undefined on an empty vector.
    QVERIFY(!supported.empty());
    QCOMPARE(supported.front(), InstructionSet::Scalar);
    // The list starts with Scalar and ends with the set that is chosen when nothing has been
    // forced.
    QCOMPARE(initialPath, supported.back());
    QCOMPARE(initialTable, supported.back());
    for (const InstructionSet set : supported) {
        ForceInstructionSet(set);
        QCOMPARE(ActiveInstructionSet(), set);
        QCOMPARE(ActiveKernels().set, set);
    }
}

void TestEntitySubstitution::unavailablePathIsRefused()
{
    // A value that names no path stands for one that this build or processor lacks.
    const auto missing = static_cast<InstructionSet>(99);
    // Starts from a known path, so the comparisons after the exception show that a refused request
    // changed neither the reported set nor the active table.
    ForceInstructionSet(InstructionSet::Scalar);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ForceInstructionSet(missing));
    QCOMPARE(ActiveInstructionSet(), InstructionSet::Scalar);
    QCOMPARE(ActiveKernels().set, InstructionSet::Scalar);
    // Conversion still works after the refusal.
    QCOMPARE(EscapeString(std::string_view("<")), std::string("&lt;"));
}

// Runs without a GUI application. The class is declared in a source file rather than a header, so
// its moc output is included after it.
QTEST_GUILESS_MAIN(TestEntitySubstitution)
#include "tst_entitysubstitution.moc"
