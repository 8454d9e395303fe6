// palvern-cli --in-place as a process: several files in one run, through a symbolic link and
// with one missing, the mode and owner kept; and every failure (a full disk, a read-only
// folder, a refused or unreadable file, a folder, an interrupt) leaves the original as it
// was and no temporary file behind.

#include "tests/cli/CliTest.h"

#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files --in-place left in a folder (it names them .palvern-cli-XXXXXX).
QStringList LeftBehind(const QString &folder)
{
    return QDir(folder).entryList({".palvern-cli-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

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
// standard output, the missing file is named, and no temporary file is left.
void TestCliInPlace::inPlace()
{
    QVERIFY(QDir(dir_.path()).mkpath("inplace"));
    const QString folder = dir_.filePath("inplace");
    Write("inplace/a.txt", kPlain);
    Write("inplace/b.txt", Utf32(kPlainText, QSysInfo::BigEndian));
    Write("inplace/target.txt", "<x>");
    QVERIFY(QFile::link("target.txt", folder + "/link.txt"));
    QVERIFY(::chmod((folder + "/a.txt").toLocal8Bit().constData(), 0640) == 0);
    // Root may give the file away, and the replacement must keep it so.
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::chown((folder + "/a.txt").toLocal8Bit().constData(), 1234, 5678) == 0);

    const Result result = Run({"escape", "-i", "inplace/a.txt", "inplace/missing.txt",
                               "inplace/b.txt", "inplace/link.txt"});
    QCOMPARE(result.error, "palvern-cli: inplace/missing.txt: " + Reason(ENOENT) + "\n");
    QCOMPARE(result.status, 1);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(Contents(folder + "/a.txt"), kEscaped);
    QCOMPARE(Contents(folder + "/b.txt"), Utf32(kEscapedText, QSysInfo::BigEndian));
    QCOMPARE(Contents(folder + "/target.txt"), QByteArray("&lt;x&gt;"));
    QVERIFY(QFileInfo(folder + "/link.txt").isSymLink());
    struct stat info = {};
    QVERIFY(::stat((folder + "/a.txt").toLocal8Bit().constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(info.st_uid, uid_t(1234));
        QCOMPARE(info.st_gid, gid_t(5678));
    }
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

    QTest::newRow("a full disk") << "full";
    QTest::newRow("a read-only folder") << "read-only";
    QTest::newRow("a refused file") << "refused";
    QTest::newRow("an unreadable file") << "unreadable";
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
    std::unique_ptr<SmallDisk> disk;
    QByteArray expectedError;
    if (failure == "full") {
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
    } else if (failure == "refused") {
        original = MarklessUtf16(kWideText, QSysInfo::LittleEndian);
        Write(name, original);
        expectedError = "looks like UTF-16LE without a byte order mark, not converted; give "
                        "--encoding utf-16le to convert it (or --encoding utf-8 to convert it as "
                        "bytes)";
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
    } else {
        QVERIFY(QDir().mkpath(dir_.filePath(name)));
        original.clear();
        expectedError = Reason(EISDIR);
    }
    Write("elsewhere.txt", "<");

    const Result result = Run({"escape", "-i", name, "elsewhere.txt"});
    if (failure == "read-only" && ::geteuid() != 0)
        ::chmod(folder.toLocal8Bit().constData(), 0755);
    QCOMPARE(result.error, "palvern-cli: " + name.toLocal8Bit() + ": " + expectedError + "\n");
    QCOMPARE(result.status, 1);
    if (failure != "folder")
        QVERIFY(Contents(QDir(dir_.path()).filePath(name)) == original);
    QCOMPARE(LeftBehind(folder), QStringList());
    QCOMPARE(Contents(dir_.filePath("elsewhere.txt")), QByteArray("&lt;"));
}

// An interrupt while a large file is converted: the program ends by the signal, the file is
// as it was, and the half-written conversion is gone.
void TestCliInPlace::inPlaceInterrupted()
{
    QVERIFY(QDir(dir_.path()).mkpath("interrupted"));
    const QByteArray original(48 << 20, '<');
    Write("interrupted/big.txt", original);
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.start(PALVERN_CLI, {"escape", "-i", "interrupted/big.txt"});
    QVERIFY(program.waitForStarted(30000));
    // Wait for the temporary file, then interrupt.
    const QString folder = dir_.filePath("interrupted");
    for (int i = 0;
         i < 2000 && LeftBehind(folder).isEmpty() && program.state() == QProcess::Running; ++i)
        QThread::usleep(500);
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    QVERIFY(program.waitForFinished(60000));
    if (program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0)
        QSKIP("the conversion finished before the interrupt came");
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(LeftBehind(folder), QStringList());
    QVERIFY(Contents(folder + "/big.txt") == original);
}

QTEST_GUILESS_MAIN(TestCliInPlace)
#include "tst_cli_inplace.moc"
