// palvern-cli --in-place as a process: several files in one run, through a symbolic link and
// with one missing, the mode and owner kept (on Windows the attributes); and every failure (a
// full disk, a read-only folder, a refused or unreadable file, a folder, an interrupt; on
// Windows a read-only or a locked file) leaves the original as it was and no temporary file
// behind.

#include "tests/cli/CliTest.h"

#include <QThread>

#include <cerrno>

#ifdef Q_OS_LINUX
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The temporary files --in-place left in a folder (it names them .palvern-cli-XXXXXX).
QStringList LeftBehind(const QString &folder)
{
    return QDir(folder).entryList({".palvern-cli-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

#ifdef Q_OS_LINUX
// A small tmpfs mounted on folder while it lives, when the tests run as root and may mount.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, const char *options)
        : folder_(folder.toLocal8Bit())
    {
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount(folder_.constData());
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool Mounted() const { return mounted_; }
    bool MakeReadOnly()
    {
        return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};
#endif

#ifdef Q_OS_WIN
// The test's answer to the Ctrl+Break it sends its console: it goes on. (Ignoring Ctrl+C
// instead would be inherited by the programs it starts.)
BOOL WINAPI SwallowInterrupt(DWORD)
{
    return TRUE;
}
#endif

} // namespace

class TestCliInPlace : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void inPlace();
    void inPlaceFailures_data();
    void inPlaceFailures();
    void inPlaceInterrupted();
};

// Several files replaced in one run, one of them through a symbolic link and one missing:
// each file holds its conversion with its mode kept, the link is still a link, nothing goes to
// standard output, the missing file is named, and no temporary file is left. On Windows, with
// no link, a file's attributes are kept.
void TestCliInPlace::inPlace()
{
    QVERIFY(QDir(dir_.path()).mkpath("inplace"));
    const QString folder = dir_.filePath("inplace");
    Write("inplace/a.txt", kPlain);
    Write("inplace/b.txt", Utf32(kPlainText, QSysInfo::BigEndian));
    Write("inplace/target.txt", "<x>");
#ifdef Q_OS_WIN
    const QString hidden = QDir::toNativeSeparators(folder + "/a.txt");
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(hidden.utf16()), attributes));
    const Result result = Run({"escape", "-i", "inplace/a.txt", "inplace/missing.txt",
                               "inplace/b.txt", "inplace/target.txt"});
    QCOMPARE(::GetFileAttributesW(reinterpret_cast<const wchar_t *>(hidden.utf16())) &
                 (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY),
             attributes);
#else
    QVERIFY(QFile::link("target.txt", folder + "/link.txt"));
    QVERIFY(::chmod((folder + "/a.txt").toLocal8Bit().constData(), 0640) == 0);
    // Root may give the file away, and the replacement must keep it so.
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::chown((folder + "/a.txt").toLocal8Bit().constData(), 1234, 5678) == 0);

    const Result result = Run({"escape", "-i", "inplace/a.txt", "inplace/missing.txt",
                               "inplace/b.txt", "inplace/link.txt"});
    QVERIFY(QFileInfo(folder + "/link.txt").isSymLink());
    struct stat info = {};
    QVERIFY(::stat((folder + "/a.txt").toLocal8Bit().constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(info.st_uid, uid_t(1234));
        QCOMPARE(info.st_gid, gid_t(5678));
    }
#endif
    QCOMPARE(result.error, "palvern-cli: inplace/missing.txt: " + Reason(kNoSuchFile) + "\n");
    QCOMPARE(result.status, 1);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(Contents(folder + "/a.txt"), kEscaped);
    QCOMPARE(Contents(folder + "/b.txt"), Utf32(kEscapedText, QSysInfo::BigEndian));
    QCOMPARE(Contents(folder + "/target.txt"), QByteArray("&lt;x&gt;"));
    QCOMPARE(LeftBehind(folder), QStringList());

    // And back, with the numeric references of the XML it now is.
    Write("inplace/c.txt", "&#60;&amp;&#x3E;");
    QCOMPARE(Run({"unescape", "--in-place", "-n", "inplace/a.txt", "inplace/c.txt"}).status, 0);
    QCOMPARE(Contents(folder + "/a.txt"), kPlain);
    QCOMPARE(Contents(folder + "/c.txt"), QByteArray("<&>"));
}

void TestCliInPlace::inPlaceFailures_data()
{
    QTest::addColumn<QString>("failure");

#ifdef Q_OS_WIN
    QTest::newRow("a read-only file") << "read-only file";
    QTest::newRow("a locked file") << "locked";
    QTest::newRow("a file shared for reading only") << "shared for reading";
#else
    QTest::newRow("a full disk") << "full";
    QTest::newRow("a read-only folder") << "read-only";
    QTest::newRow("an unreadable file") << "unreadable";
#endif
    QTest::newRow("a refused file") << "refused";
    QTest::newRow("a folder") << "folder";
}

// Whatever fails for a file, the file stays exactly as it was, no temporary file is left, the
// failure is named, and a file in another folder is still converted.
void TestCliInPlace::inPlaceFailures()
{
    QFETCH(QString, failure);

    const QString folder = dir_.filePath("failing-" + failure);
    QVERIFY(QDir().mkpath(folder));
    QString name = "failing-" + failure + "/file.txt";
    QByteArray original = kPlain;
    QByteArray expectedError;
    QByteArray alsoExpected; // another reason the system may give
#ifdef Q_OS_WIN
    std::unique_ptr<LockedFile> lock;
    const QString path = QDir::toNativeSeparators(dir_.filePath(name));
#else
    std::unique_ptr<SmallDisk> disk;
#endif
    if (failure == "refused") {
        original = MarklessUtf16(kWideText, QSysInfo::LittleEndian);
        Write(name, original);
        expectedError = "looks like UTF-16LE without a byte order mark, not converted; give "
                        "--encoding utf-16le to convert it (or --encoding utf-8 to convert it as "
                        "bytes)";
    } else if (failure == "folder") {
        QVERIFY(QDir().mkpath(dir_.filePath(name)));
        original.clear();
        expectedError = "Is a directory";
    }
#ifdef Q_OS_WIN
    else if (failure == "read-only file") {
        Write(name, original);
        QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                     FILE_ATTRIBUTE_READONLY));
        expectedError = Reason(kReadOnlyFile);
    } else if (failure == "locked") {
        Write(name, original);
        lock = std::make_unique<LockedFile>(path, 0);
        QVERIFY(lock->IsOpen());
        expectedError = Reason(kSharingViolation);
    } else if (failure == "shared for reading") {
        // It may be read, but neither removed nor replaced while it is open.
        Write(name, original);
        lock = std::make_unique<LockedFile>(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        QVERIFY(lock->IsOpen());
        // Windows finds the original in use, or cannot remove it; Wine says the first.
        expectedError = Reason(ERROR_UNABLE_TO_REMOVE_REPLACED);
        alsoExpected = Reason(kSharingViolation);
    }
#else
    else if (failure == "full") {
        // Its conversion is four times the size of the disk.
        disk = std::make_unique<SmallDisk>(folder, "size=64k");
        if (!disk->Mounted())
            QSKIP("a small disk needs root, and mounting a tmpfs");
        original = QByteArray(64 << 10, '<');
        Write(name, original);
        expectedError = Reason(ENOSPC);
    } else if (failure == "read-only") {
        if (::geteuid() == 0) {
            disk = std::make_unique<SmallDisk>(folder, "size=64k");
            if (!disk->Mounted())
                QSKIP("running as root, who may write anywhere; and no tmpfs to mount read-only");
            Write(name, original);
            QVERIFY(disk->MakeReadOnly());
            expectedError =
                "cannot create a file in " + folder.toLocal8Bit() + ": " + Reason(EROFS);
        } else {
            Write(name, original);
            QVERIFY(::chmod(folder.toLocal8Bit().constData(), 0555) == 0);
            expectedError =
                "cannot create a file in " + folder.toLocal8Bit() + ": " + Reason(EACCES);
        }
    } else if (failure == "unreadable") {
        if (::geteuid() == 0) {
            // Root may read any plain file, but not this write-only setting.
            name = "/proc/sys/vm/drop_caches";
            const int fd = ::open(name.toLocal8Bit().constData(), O_RDONLY);
            if (fd >= 0)
                ::close(fd);
            if (fd >= 0 || errno != EACCES)
                QSKIP("running as root, and /proc/sys/vm/drop_caches is not refused here");
            original = "(unreadable)";
        } else {
            Write(name, original);
            QVERIFY(::chmod(dir_.filePath(name).toLocal8Bit().constData(), 0200) == 0);
        }
        expectedError = Reason(EACCES);
    }
#endif
    Write("elsewhere.txt", "<");

    const Result result = Run({"escape", "-i", name, "elsewhere.txt"});
#ifdef Q_OS_WIN
    lock.reset();
    (void)::SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()),
                               FILE_ATTRIBUTE_NORMAL);
#else
    if (failure == "read-only" && ::geteuid() != 0)
        ::chmod(folder.toLocal8Bit().constData(), 0755);
#endif
    // A name with a space is quoted, as the shell would take it.
    const QByteArray shown =
        name.contains(' ') ? "'" + name.toLocal8Bit() + "'" : name.toLocal8Bit();
    const QByteArray message = "palvern-cli: " + shown + ": ";
    if (alsoExpected.isEmpty() || result.error != message + alsoExpected + "\n")
        QCOMPARE(result.error, message + expectedError + "\n");
    QCOMPARE(result.status, 1);
    if (failure != "folder")
        QVERIFY(Contents(QDir(dir_.path()).filePath(name)) == original);
    QCOMPARE(LeftBehind(folder), QStringList());
    QCOMPARE(Contents(dir_.filePath("elsewhere.txt")), QByteArray("&lt;"));
}

// An interrupt while a large file is converted: the program ends by the signal, the file is
// as it was, and the half-written conversion is gone. On Windows the interrupt is Ctrl+Break,
// sent to the program's own process group on a console that the test shares with it.
void TestCliInPlace::inPlaceInterrupted()
{
    QVERIFY(QDir(dir_.path()).mkpath("interrupted"));
    const QByteArray original(48 << 20, '<');
    Write("interrupted/big.txt", original);
    QProcess program;
    program.setWorkingDirectory(dir_.path());
#ifdef Q_OS_WIN
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
        QSKIP("Wine 8 sends no Ctrl+Break on a console and delivers no Ctrl+C to its programs");
    // A console for the test to share with the program: that of another palvern-cli, which
    // waits for its input meanwhile. The test ignores the interrupt itself.
    QProcess consoleHolder;
    consoleHolder.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) {
            arguments->flags |= CREATE_NEW_CONSOLE;
        });
    consoleHolder.start(PALVERN_CLI, {"escape"});
    QVERIFY(consoleHolder.waitForStarted(30000));
    (void)::FreeConsole();
    // The new console may take a moment to be made.
    bool attached = ::AttachConsole(DWORD(consoleHolder.processId()));
    for (int i = 0; i < 500 && !attached; ++i) {
        QThread::msleep(10);
        attached = ::AttachConsole(DWORD(consoleHolder.processId()));
    }
    QVERIFY(attached);
    QVERIFY(::SetConsoleCtrlHandler(SwallowInterrupt, TRUE));
    // QProcess gives a program a console of its own unless the test's console has a window.
    program.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags &= ~DWORD(CREATE_NO_WINDOW);
    });
#endif
    program.start(PALVERN_CLI, {"escape", "-i", "interrupted/big.txt"});
    QVERIFY(program.waitForStarted(30000));
    // Wait for the temporary file, then interrupt.
    const QString folder = dir_.filePath("interrupted");
    for (int i = 0;
         i < 2000 && LeftBehind(folder).isEmpty() && program.state() == QProcess::Running; ++i)
        QThread::usleep(500);
#ifdef Q_OS_WIN
    QVERIFY(::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0));
#else
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
#endif
    QVERIFY(program.waitForFinished(60000));
#ifdef Q_OS_WIN
    consoleHolder.closeWriteChannel();
    QVERIFY(consoleHolder.waitForFinished(30000));
    (void)::FreeConsole();
    (void)::SetConsoleCtrlHandler(SwallowInterrupt, FALSE);
#endif
    if (program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0)
        QSKIP("the conversion finished before the interrupt came");
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(LeftBehind(folder), QStringList());
    QVERIFY(Contents(folder + "/big.txt") == original);
}

QTEST_GUILESS_MAIN(TestCliInPlace)
#include "tst_cli_inplace.moc"
