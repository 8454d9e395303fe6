// unescape --numeric against an XML parser: for generated pieces of text (random mixtures of
// the five references, numeric references of allowed and forbidden characters, malformed and
// partial references and plain text), the decoded text equals the character data that expat
// (Python's xml.parsers.expat, as the system installs it) reports for "<r>" + piece + "</r>",
// in UTF-8, UTF-16 and UTF-32. expat refuses a bare '&', so the document it reads has "&amp;"
// in place of the '&' of each reference that must stay as it is; that each of those is
// indeed refused by XML is checked on its own.

#include "conversion/CharacterReferences.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <string>

namespace {

constexpr const char *kPython = "/usr/bin/python3";

// Reads one document a line (hexadecimal) and writes, a line each, the hexadecimal UTF-8 of
// its character data, or "!" when expat refuses it.
constexpr const char *kExpat = R"(
import sys
import xml.parsers.expat
for line in sys.stdin:
    parts = []
    parser = xml.parsers.expat.ParserCreate('UTF-8')
    parser.CharacterDataHandler = parts.append
    try:
        parser.Parse(bytes.fromhex(line.strip()), True)
        print(''.join(parts).encode('utf-8').hex())
    except xml.parsers.expat.ExpatError:
        print('!')
)";

struct Piece
{
    QByteArray input;    // what palvern-cli reads
    QByteArray document; // what expat reads between <r> and </r>
};

class Generator
{
public:
    explicit Generator(quint32 seed)
        : random_(seed)
    {}

    Piece Next()
    {
        Piece piece;
        const int tokens = Below(30) + 1;
        for (int i = 0; i < tokens; ++i) {
            switch (Below(6)) {
            case 0:
            case 1:
                Text(piece);
                break;
            case 2: {
                static const char *const named[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"};
                Both(piece, named[Below(5)]);
                break;
            }
            case 3:
                Both(piece, Numeric(Allowed()));
                break;
            default:
                Kept(piece, Below(2) == 0 ? Forbidden() : Partial());
                break;
            }
        }
        return piece;
    }

    // A reference XML refuses, complete (ending in ';').
    QByteArray Forbidden()
    {
        static const char *const malformed[] = {"&#X3C;", "&#;",    "&#x;",
                                                "&#12a;", "&#x-1;", "&#+60;",
                                                "&#6 0;", "&#xg;",  "&#99999999999999999999;"};
        if (Below(3) == 0)
            return malformed[Below(std::size(malformed))];
        static const quint32 values[] = {0,      1,      8,      0xB,      0xC,
                                         0xE,    0x1F,   0xD800, 0xDBFF,   0xDC00,
                                         0xDFFF, 0xFFFE, 0xFFFF, 0x110000, 0x7FFFFFFF};
        return Numeric(values[Below(std::size(values))]);
    }

private:
    int Below(std::size_t n) { return static_cast<int>(random_.bounded(quint32(n))); }

    void Both(Piece &piece, const QByteArray &text)
    {
        piece.input += text;
        piece.document += text;
    }

    // A reference kept as it is: its '&' escaped for expat.
    void Kept(Piece &piece, const QByteArray &text)
    {
        piece.input += text;
        piece.document += "&amp;" + text.mid(1);
    }

    void Text(Piece &piece)
    {
        static const char *const pieces[] = {"a",
                                             "Z",
                                             "0",
                                             "9",
                                             " ",
                                             ";",
                                             "#",
                                             "x",
                                             "\n",
                                             "\t",
                                             ">",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x90\x9F",
                                             "amp;",
                                             "lt;",
                                             "#60;"};
        const int count = Below(4) + 1;
        for (int i = 0; i < count; ++i)
            Both(piece, pieces[Below(std::size(pieces))]);
    }

    // The start of a reference, cut short; the space after it keeps the next token apart.
    QByteArray Partial()
    {
        static const char *const partial[] = {"&",   "&#", "&#6",  "&#x",     "&#x3",
                                              "&am", "&l", "&#60", "&#x1F41F"};
        return QByteArray(partial[Below(std::size(partial))]) + " ";
    }

    quint32 Allowed()
    {
        switch (Below(6)) {
        case 0: {
            static const quint32 edges[] = {0x9,    0xA,    0xD,    0x20,      0x26,     0x3C,
                                            0xD7FF, 0xE000, 0xFFFD, 0x10000,   0x10FFFF, 0x7F,
                                            0x80,   0x7FF,  0x800,  0xFFFF - 2};
            return edges[Below(std::size(edges))];
        }
        case 1:
            return 0x20 + random_.bounded(0x5F);
        case 2:
            return 0xA0 + random_.bounded(0xD7FF - 0xA0);
        case 3:
            return 0xE000 + random_.bounded(0xFFFD - 0xE000 + 1);
        default:
            return 0x10000 + random_.bounded(0x10FFFF - 0x10000 + 1);
        }
    }

    QByteArray Numeric(quint32 value)
    {
        const bool hexadecimal = Below(2) == 0;
        QByteArray digits = QByteArray::number(value, hexadecimal ? 16 : 10);
        if (hexadecimal && Below(2) == 0)
            digits = digits.toUpper();
        // Leading zeros: none mostly, a few, or many (a reference has no longest length).
        const int many = Below(8) == 0 ? 30 + Below(300) : Below(4);
        const QByteArray zeros(Below(4) == 0 ? many : 0, '0');
        return QByteArray(hexadecimal ? "&#x" : "&#") + zeros + digits + ";";
    }

    QRandomGenerator random_;
};

QByteArray Decoded(const QByteArray &input)
{
    std::string out(static_cast<std::size_t>(input.size()), '\0');
    char *end = UnEscapeWithCharacterReferencesInto(
        std::string_view(input.constData(), static_cast<std::size_t>(input.size())), out.data());
    return QByteArray(out.data(), end - out.data());
}

QString Decoded(const QString &input)
{
    std::u16string out(static_cast<std::size_t>(input.size()), u'\0');
    char16_t *end = UnEscapeWithCharacterReferencesInto(
        std::u16string_view(reinterpret_cast<const char16_t *>(input.utf16()),
                            static_cast<std::size_t>(input.size())),
        out.data());
    return QString(reinterpret_cast<const QChar *>(out.data()), end - out.data());
}

QList<uint> Decoded(const QList<uint> &input)
{
    std::u32string units(input.begin(), input.end());
    std::u32string out(units.size(), U'\0');
    char32_t *end = UnEscapeWithCharacterReferencesInto(units, out.data());
    return QList<uint>(out.data(), end);
}

// What expat makes of each document: its character data, or a null array for a refusal.
QList<QByteArray> Expat(const QList<QByteArray> &documents)
{
    QByteArray lines;
    for (const QByteArray &document : documents)
        lines += ("<r>" + document + "</r>").toHex() + "\n";
    QProcess python;
    python.start(kPython, {"-c", kExpat});
    if (!python.waitForStarted(30000))
        return {};
    python.write(lines);
    python.closeWriteChannel();
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {};
    QList<QByteArray> results;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        if (results.size() == documents.size())
            break;
        results << (line == "!" ? QByteArray() : QByteArray::fromHex(line));
    }
    return results;
}

} // namespace

class TestCharacterReferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void againstExpat();
    void forbiddenOnesAreRefusedByXml();
    void longReferences_data();
    void longReferences();
};

void TestCharacterReferences::initTestCase()
{
#ifndef Q_OS_LINUX
    // A Windows build's tests run under Wine, whose programs cannot start the build machine's.
    QSKIP("expat is the build machine's Python: a Linux program");
#endif
    if (!QFile::exists(kPython))
        QSKIP("no /usr/bin/python3 with its expat");
}

void TestCharacterReferences::againstExpat()
{
    Generator generator(2112);
    QList<Piece> pieces;
    QList<QByteArray> documents;
    for (int i = 0; i < 3000; ++i) {
        pieces << generator.Next();
        documents << pieces.back().document;
    }
    const QList<QByteArray> expected = Expat(documents);
    QCOMPARE(expected.size(), documents.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QByteArray &input = pieces[i].input;
        QVERIFY2(!expected[i].isNull(), qPrintable("expat refused <r>" + documents[i] + "</r>"));
        QCOMPARE(Decoded(input), expected[i]);
        // Every text of the generator is valid UTF-8, so the same text in UTF-16 and UTF-32.
        const QString wide = QString::fromUtf8(input);
        QCOMPARE(Decoded(wide), QString::fromUtf8(expected[i]));
        QCOMPARE(Decoded(wide.toUcs4()), QString::fromUtf8(expected[i]).toUcs4());
    }
}

void TestCharacterReferences::forbiddenOnesAreRefusedByXml()
{
    Generator generator(7);
    QList<QByteArray> references;
    for (int i = 0; i < 300; ++i)
        references << generator.Forbidden();
    const QList<QByteArray> results = Expat(references);
    QCOMPARE(results.size(), references.size());
    for (qsizetype i = 0; i < references.size(); ++i) {
        QVERIFY2(results[i].isNull(), references[i].constData());
        QCOMPARE(Decoded(references[i]), references[i]);
    }
}

void TestCharacterReferences::longReferences_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<bool>("decoded"); // else XML refuses it and it stays as it is

    const auto zeros = [](int count) {
        return QByteArray(count, '0');
    };
    QTest::newRow("decimal, 29 zeros")
        << QByteArray("&#00000000000000000000000000000679126;") << true;
    QTest::newRow("hexadecimal, 100 zeros") << "&#x" + zeros(100) + "10FFFF;" << true;
    QTest::newRow("decimal, 100000 zeros, a tab") << "&#" + zeros(100000) + "9;" << true;
    QTest::newRow("zeros, seven digits") << "&#" + zeros(40) + "1114111;" << true;
    QTest::newRow("zeros, a value too large") << "&#" + zeros(40) + "1114112;" << false;
    QTest::newRow("zeros, eight digits") << "&#x" + zeros(40) + "0010FFFF0;" << false;
    QTest::newRow("zeros only") << "&#" + zeros(40) + ";" << false;
    QTest::newRow("zeros, a forbidden one") << "&#x" + zeros(40) + "D800;" << false;
    QTest::newRow("decimal zeros, then x") << "&#" + zeros(40) + "x41;" << false;
}

// References of any length: expat decodes those of allowed characters, leading zeros and all,
// and so does this.
void TestCharacterReferences::longReferences()
{
    QFETCH(QByteArray, reference);
    QFETCH(bool, decoded);

    const QByteArray text = "a" + reference + "b";
    const QByteArray document = decoded ? text : "a&amp;" + reference.mid(1) + "b";
    const QList<QByteArray> results = Expat({text, document});
    QCOMPARE(results.size(), 2);
    QCOMPARE(results[0].isNull(), !decoded);
    QVERIFY(!results[1].isNull());
    QCOMPARE(Decoded(text), results[1]);
    const QString wide = QString::fromUtf8(text);
    QCOMPARE(Decoded(wide), QString::fromUtf8(results[1]));
    QCOMPARE(Decoded(wide.toUcs4()), QString::fromUtf8(results[1]).toUcs4());
}

QTEST_GUILESS_MAIN(TestCharacterReferences)
#include "tst_characterreferences.moc"
