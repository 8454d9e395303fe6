// Where palvern-cli's threads cut a file, driven directly on a real file: before an '&' near
// the nominal end, at the nominal end, or past a run of zeros that a numeric reference may
// continue across it; in bytes and wider code units; and a read that fails on the way.

#include "cli/input/ChunkCutter.h"
#include "cli/input/SystemIo.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <limits>
#include <utility>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The text with its two marks taken out: '|' the nominal end, '^' the cut.
struct Marked
{
    QByteArray text;
    qsizetype nominal = -1;
    qsizetype cut = -1;
};

Marked Unmarked(const QByteArray &marked)
{
    Marked result;
    for (const char c : marked) {
        if (c == '|')
            result.nominal = result.text.size();
        else if (c == '^')
            result.cut = result.text.size();
        else
            result.text += c;
    }
    return result;
}

// Each byte as one code unit of width bytes, in the given byte order.
QByteArray Widened(const QByteArray &text, int width, bool bigEndian)
{
    QByteArray wide;
    for (const char c : text) {
        QByteArray unit(width, '\0');
        unit[bigEndian ? width - 1 : 0] = c;
        wide += unit;
    }
    return wide;
}

InputEncoding EncodingOf(int width, bool bigEndian)
{
    if (width == 2)
        return bigEndian ? InputEncoding::Utf16BigEndian : InputEncoding::Utf16LittleEndian;
    if (width == 4)
        return bigEndian ? InputEncoding::Utf32BigEndian : InputEncoding::Utf32LittleEndian;
    return InputEncoding::Bytes;
}

} // namespace

class TestChunkCutter : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
    void readFails();
};

void TestChunkCutter::cut_data()
{
    QTest::addColumn<QByteArray>("marked");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<qsizetype>("limit"); // past the nominal end, in units; 0: none

    const QByteArray a(40, 'a');
    const auto zeros = [](int count) {
        return QByteArray(count, '0');
    };
    QTest::newRow("an ampersand in the window") << a + "^&lt|; b" << true << qsizetype(0);
    QTest::newRow("plain text") << a + "|^bbb" << true << qsizetype(0);
    QTest::newRow("a short reference") << a + "^&#6|0; b" << true << qsizetype(0);
    QTest::newRow("a long reference's zeros across the end")
        << "x&#" + zeros(50) + "|" + zeros(30) + "60;^ b" << true << qsizetype(0);
    QTest::newRow("zeros, then eight digits")
        << "x&#" + zeros(50) + "|" + zeros(20) + "12345678^9;" << true << qsizetype(0);
    QTest::newRow("zeros, digits, another unit")
        << "x&#" + zeros(50) + "|" + zeros(20) + "60^z" << true << qsizetype(0);
    QTest::newRow("zeros, an ampersand")
        << "x&#" + zeros(50) + "|" + zeros(2) + "^&#60;" << true << qsizetype(0);
    QTest::newRow("plain zeros, then a space")
        << "x" + zeros(60) + "|" + zeros(10) + "^ y" << true << qsizetype(0);
    QTest::newRow("the zeros end just before the nominal end")
        << "x&#" + zeros(50) + "6;^ab|cd" << true << qsizetype(0);
    QTest::newRow("a digit early in the window")
        << "x&#" + zeros(20) + "5" + zeros(25) + "|^" + "0;" << true << qsizetype(0);
    QTest::newRow("without --numeric")
        << "x&#" + zeros(50) + "|^" + zeros(10) + "60;" << false << qsizetype(0);
    QTest::newRow("the file ends in the zeros")
        << "x&#" + zeros(50) + "|" + zeros(20) + "^" << true << qsizetype(0);
    QTest::newRow("the zeros reach the limit")
        << "x&#" + zeros(50) + "|" + zeros(40) + "60;" << true << qsizetype(20);
}

void TestChunkCutter::cut()
{
    QFETCH(QByteArray, marked);
    QFETCH(bool, numeric);
    QFETCH(qsizetype, limit);

    const Marked text = Unmarked(marked);
    for (const auto &[width, bigEndian] : {std::pair{1, false}, {2, true}, {4, false}}) {
        QTemporaryFile file;
        QVERIFY(file.open());
        QVERIFY(file.write(Widened(text.text, width, bigEndian)) > 0);
        QVERIFY(file.flush());
        const ChunkCutter cutter(ConversionDirection::UnEscape, numeric,
                                 EncodingOf(width, bigEndian));
        file.close();
        // Opened as the program opens its inputs.
        const SystemIo::Opened opened = SystemIo::OpenForReading(file.fileName().toStdString());
        QVERIFY(opened.fd >= 0);
        FileUnits units(opened.fd, std::size_t(width), bigEndian, nullptr, 0, 0);
        const long long at = text.nominal * width;
        const long long found = cutter.Cut(
            units, at, limit == 0 ? std::numeric_limits<long long>::max() : at + limit * width);
        int ignored = 0;
        (void)SystemIo::Close(opened.fd, ignored);
        QCOMPARE(found, limit == 0 ? text.cut * width : ChunkCutter::kBeyond);
    }
}

// A read past the bytes in memory that fails (a folder's, here) ends the cut with the reason.
void TestChunkCutter::readFails()
{
#ifndef Q_OS_LINUX
    QSKIP("a folder's descriptor is Linux's way to make a read fail");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    const QByteArray window(64, '0'); // all zeros up to the nominal end: the cut reads on
    const ChunkCutter cutter(ConversionDirection::UnEscape, true, InputEncoding::Bytes);
    FileUnits units(fd, 1, false, window.constData(), 0, std::size_t(window.size()));
    QCOMPARE(cutter.Cut(units, window.size(), std::numeric_limits<long long>::max()),
             ChunkCutter::kFailed);
    QCOMPARE(units.error(), EISDIR);
    ::close(fd);
#endif
}

QTEST_GUILESS_MAIN(TestChunkCutter)
#include "tst_chunkcutter.moc"
