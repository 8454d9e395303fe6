#pragma once

// What the palvern-cli process tests share: a temporary folder for the fixtures each test
// writes at run time, the program run in it, the table of a run's expected output, error and
// status, and texts in the encodings the program reads.

#include "cli/stream/CommandLine.h"
#include "cli/stream/StreamConverter.h"
#include "conversion/EntitySubstitution.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#ifdef Q_OS_WIN
#include "cli/input/SystemIo.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// The failures the tests bring about, as the system numbers them: errno values on Linux, the
// system's error codes on Windows.
#ifdef Q_OS_WIN
inline constexpr int kNoSuchFile = ERROR_FILE_NOT_FOUND;
inline constexpr int kIsADirectory = 336; // ERROR_DIRECTORY_NOT_SUPPORTED
inline constexpr int kSharingViolation = ERROR_SHARING_VIOLATION;
inline constexpr int kReadOnlyFile = ERROR_FILE_READ_ONLY;

// The system's text for an error code, as the program shows it.
inline QByteArray Reason(int error)
{
    return QByteArray::fromStdString(SystemIo::Reason(error));
}
#else
inline constexpr int kNoSuchFile = ENOENT;
inline constexpr int kIsADirectory = EISDIR;

inline QByteArray Reason(int error)
{
    return QByteArray(std::strerror(error));
}
#endif

#ifdef Q_OS_WIN
// A file that the test holds open while it lives, sharing it with other programs only as far
// as sharing says (0: not at all, as an editor or a running program locks it).
class LockedFile
{
public:
    LockedFile(const QString &path, DWORD sharing)
        : handle_(::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr))
    {}
    ~LockedFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// The program's standard output as a pipe that the test reads itself. QProcess reads its own
// pipes in the background on Windows, so only such a pipe fills while nobody reads it, and only
// its reader can close it.
class OutputPipe
{
public:
    explicit OutputPipe(QProcess &program)
    {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        if (!::CreatePipe(&read_, &write_, &inherited, 0) ||
            !::SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0))
            return;
        program.setCreateProcessArgumentsModifier(
            [this](QProcess::CreateProcessArguments *arguments) {
                arguments->startupInfo->hStdOutput = write_;
            });
    }
    ~OutputPipe()
    {
        Started();
        CloseReadEnd();
    }
    OutputPipe(const OutputPipe &) = delete;
    OutputPipe &operator=(const OutputPipe &) = delete;

    bool IsOpen() const { return read_ != nullptr; }
    // Once the program has started, it holds the only writing end.
    void Started()
    {
        if (write_ != nullptr)
            ::CloseHandle(write_);
        write_ = nullptr;
    }
    // Up to size bytes, or everything until the program ends (size -1).
    QByteArray Read(qsizetype size = -1)
    {
        QByteArray bytes;
        char buffer[65536];
        DWORD got = 0;
        while ((size < 0 || bytes.size() < size) &&
               ::ReadFile(read_, buffer,
                          size < 0 ? DWORD(sizeof buffer)
                                   : DWORD(std::min<qsizetype>(sizeof buffer, size - bytes.size())),
                          &got, nullptr) &&
               got > 0)
            bytes.append(buffer, got);
        return bytes;
    }
    void CloseReadEnd()
    {
        if (read_ != nullptr)
            ::CloseHandle(read_);
        read_ = nullptr;
    }

private:
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};
#endif

// The one line after a usage error's message.
inline const QByteArray kTryHelp = "Try 'palvern-cli --help' for more information.\n";

inline QByteArray Usage()
{
    const std::string_view usage = UsageText();
    return QByteArray(usage.data(), static_cast<qsizetype>(usage.size()));
}

inline QByteArray Utf16(const QString &text, QSysInfo::Endian order)
{
    QByteArray bytes =
        order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes += order == QSysInfo::LittleEndian ? low : high;
        bytes += order == QSysInfo::LittleEndian ? high : low;
    }
    return bytes;
}

// UTF-32 with its mark, as iconv -t UTF-32 (little-endian here) or -t UTF-32BE and a mark
// write it; with a mark of false, none.
inline QByteArray Utf32(const QString &text, QSysInfo::Endian order, bool mark = true)
{
    QByteArray bytes;
    const auto put = [&bytes, order](char32_t unit) {
        for (int i = 0; i < 4; ++i) {
            const int shift = 8 * (order == QSysInfo::LittleEndian ? i : 3 - i);
            bytes += static_cast<char>((unit >> shift) & 0xFF);
        }
    };
    if (mark)
        put(0xFEFF);
    for (const char32_t unit : text.toUcs4())
        put(unit);
    return bytes;
}

// UTF-16 without a mark.
inline QByteArray MarklessUtf16(const QString &text, QSysInfo::Endian order)
{
    return Utf16(text, order).mid(2);
}

inline const QByteArray kPlain = "Fish & \"chips\" <3\n";
inline const QByteArray kEscaped = "Fish &amp; &quot;chips&quot; &lt;3\n";
// A literal's bytes, NULs included.
template <qsizetype N> QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

inline const QByteArray kRawBytes = Bytes("a\r\nb\rc\0d\xFF\xFE&<e&amp;\0");
inline const QByteArray kRawBytesEscaped = Bytes("a\r\nb\rc\0d\xFF\xFE&amp;&lt;e&amp;amp;\0");
inline const QByteArray kRawBytesUnescaped = Bytes("a\r\nb\rc\0d\xFF\xFE&<e&\0");
inline const QString kWide = QStringLiteral(u"<a title=\"\u263C\">&amp;\u2626</a>");
inline const QString kWideEscaped =
    QStringLiteral(u"&lt;a title=&quot;\u263C&quot;&gt;&amp;amp;\u2626&lt;/a&gt;");
inline const QString kWideUnescaped = QStringLiteral(u"<a title=\"\u263C\">&\u2626</a>");

// One read block of the program, less three bytes: a reference starts just before the
// boundary of the first two reads.
inline const qsizetype kBeforeBoundary =
    static_cast<qsizetype>(StreamConverter::kDefaultBlockSize) - 3;
inline const QString kPlainText = QString::fromUtf8(kPlain);
inline const QString kEscapedText = QString::fromUtf8(kEscaped);
inline const QString kWideText =
    QStringLiteral(u"Fish & chips, cr\u00E8me br\u00FBl\u00E9e <3 \U0001F41F\n");

inline QString EscapeText(const QString &text)
{
    return QString::fromStdU16String(EscapeString(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size())));
}

inline QByteArray RefusedMessage(const char *name, const char *looks, const char *option)
{
    return QByteArray("palvern-cli: ") + name + ": looks like " + looks +
           " without a byte order mark, not converted; give --encoding " + option +
           " to convert it (or --encoding utf-8 to convert it as bytes)\n";
}

inline QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A test of the program as a process, in a temporary folder of its own.
class CliTest : public QObject
{
protected:
    struct Result
    {
        int status = -1;
        QByteArray output;
        QByteArray error;
    };

    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    Result Run(const QStringList &arguments, const QByteArray &input = {},
               const QString &outputFile = {})
    {
        QProcess program;
        program.setWorkingDirectory(dir_.path());
        if (!outputFile.isEmpty())
            program.setStandardOutputFile(outputFile);
        program.start(PALVERN_CLI, arguments);
        Result result;
        if (!program.waitForStarted(30000))
            return result;
        program.write(input);
        program.closeWriteChannel();
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
            return result;
        result.status = program.exitCode();
        result.output = program.readAllStandardOutput();
        result.error = program.readAllStandardError();
        return result;
    }

    // The columns of a table of runs, and the check of one row.
    static void AddRunColumns()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("outputFile"); // empty: the output is captured
        QTest::addColumn<QByteArray>("expectedOutput");
        QTest::addColumn<QByteArray>("expectedError");
        QTest::addColumn<int>("expectedStatus");
    }
    void CheckRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, outputFile);
        QFETCH(QByteArray, expectedOutput);
        QFETCH(QByteArray, expectedError);
        QFETCH(int, expectedStatus);

        const Result result = Run(arguments, input, outputFile);
        QCOMPARE(result.error, expectedError);
        QCOMPARE(result.status, expectedStatus);
        // Compared as a whole, but shown as its size when it is large.
        if (result.output.size() > 200)
            QCOMPARE(result.output.size(), expectedOutput.size());
        QVERIFY(result.output == expectedOutput);
    }

    QTemporaryDir dir_;
};
