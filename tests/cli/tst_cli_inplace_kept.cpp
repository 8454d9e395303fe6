// palvern-cli --in-place keeps what the file was besides its text: the mode with its set-id and
// sticky bits, the access control list with its mask and the extended attributes, checked as
// the users they are for; an attribute the program may not set leaves the file as it was; and
// the new file reaches the disk before it takes the original's name.

#include "tests/cli/CliTest.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A tmpfs (which has ACLs and user attributes) mounted on folder while it lives, open to every
// user; only root may mount one.
class OpenDisk
{
public:
    explicit OpenDisk(const QString &folder)
        : folder_(folder.toLocal8Bit())
    {
        mounted_ = ::geteuid() == 0 &&
                   ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=1m,mode=0777") == 0;
    }
    ~OpenDisk()
    {
        if (mounted_)
            ::umount(folder_.constData());
    }
    OpenDisk(const OpenDisk &) = delete;
    OpenDisk &operator=(const OpenDisk &) = delete;
    bool Mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// The exit status of a program, or -1 when it could not run.
int Status(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// A program started under strace: LeakSanitizer cannot run under ptrace, so a sanitized build
// leaves its leak check out there.
void Traced(QProcess &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    program.setProcessEnvironment(environment);
}

// Whether the user uid in group gid (and no other) may read ('r') or write ('w') path.
bool MayAs(uint uid, uint gid, char access, const QString &path)
{
    return Status("setpriv", {"--reuid=" + QString::number(uid), "--regid=" + QString::number(gid),
                              "--clear-groups", "--", "sh", "-c",
                              QString("test -%1 \"$1\"").arg(QChar(access)), "sh", path}) == 0;
}

// Every extended attribute of path, by name, the access control list among them.
QMap<QByteArray, QByteArray> AttributesOf(const QString &path)
{
    const QByteArray file = path.toLocal8Bit();
    QMap<QByteArray, QByteArray> attributes;
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(file.constData(), names.data(), names.size());
    for (const QByteArray &name : names.left(size > 0 ? size : 0).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        const ssize_t got =
            ::getxattr(file.constData(), name.constData(), value.data(), value.size());
        attributes.insert(name, value.left(got > 0 ? got : 0));
    }
    return attributes;
}

unsigned ModeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The users the checks run as: nobody, and daemon, whose group the files are given.
constexpr uint kNobody = 65534;
constexpr uint kDaemon = 1;

} // namespace

class TestCliInPlaceKept : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modeKept_data();
    void modeKept();
    void accessKept_data();
    void accessKept();
    void attributeNotSettable();
    void groupNotKept_data();
    void groupNotKept();
    void syncedBeforeRenamed();
    void removedBeforeNamed();

private:
    QString folder_;
    std::unique_ptr<OpenDisk> disk_;
};

void TestCliInPlaceKept::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The other users must reach the files.
    QVERIFY(::chmod(dir_.path().toLocal8Bit().constData(), 0755) == 0);
    folder_ = dir_.filePath("disk");
    QVERIFY(QDir().mkpath(folder_));
    disk_ = std::make_unique<OpenDisk>(folder_);
}

void TestCliInPlaceKept::modeKept_data()
{
    QTest::addColumn<uint>("mode");

    QTest::newRow("0640") << 0640u;
    QTest::newRow("set-user-id 04755") << 04755u;
    QTest::newRow("set-group-id 02750") << 02750u;
    QTest::newRow("sticky 01644") << 01644u;
    QTest::newRow("all three 07700") << 07700u;
    QTest::newRow("read-only 0400") << 0400u;
}

// The mode comes back whole: the set-id and sticky bits are not masked away.
void TestCliInPlaceKept::modeKept()
{
    QFETCH(uint, mode);

    const QString path = dir_.filePath(QString("mode-%1").arg(mode, 4, 8, QChar('0')));
    Write(QFileInfo(path).fileName(), "<");
    QVERIFY(::chmod(path.toLocal8Bit().constData(), mode) == 0);
    const Result result = Run({"-i", "escape", QFileInfo(path).fileName()});
    QCOMPARE(result.error, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(Contents(path), QByteArray("&lt;"));
    QCOMPARE(ModeOf(path), unsigned(mode));
}

void TestCliInPlaceKept::accessKept_data()
{
    QTest::addColumn<QStringList>("acl");        // setfacl's arguments; none: no list
    QTest::addColumn<QStringList>("attributes"); // name=value pairs for setfattr
    QTest::addColumn<uint>("mode");              // before the list is set
    QTest::addColumn<QString>("nobody");         // what nobody may do: "r", "w", "rw" or ""
    QTest::addColumn<QString>("daemon");         // what the file's group may do

    QTest::newRow("a named user beside a group that only reads")
        << QStringList{"-m", "u:nobody:rw"} << QStringList{} << 0640u << "rw"
        << "r";
    QTest::newRow("a named group narrowed by the mask")
        << QStringList{"-m", "g:nogroup:rw,m::r"} << QStringList{} << 0660u << "r"
        << "r";
    QTest::newRow("a named user locked out of a file others may read")
        << QStringList{"-m", "u:nobody:---"} << QStringList{} << 0644u << ""
        << "r";
    QTest::newRow("user attributes, no list")
        << QStringList{} << QStringList{"user.origin=mail", "user.mime_type=text/xml"} << 0640u
        << ""
        << "r";
    QTest::newRow("a list and attributes together")
        << QStringList{"-m", "u:nobody:r"} << QStringList{"user.origin=web"} << 0600u << "r"
        << "";
}

// The access control list (its mask included) and the extended attributes are the original's,
// byte for byte, and the users they name may do exactly what they could before, no more.
void TestCliInPlaceKept::accessKept()
{
    QFETCH(QStringList, acl);
    QFETCH(QStringList, attributes);
    QFETCH(uint, mode);
    QFETCH(QString, nobody);
    QFETCH(QString, daemon);

    if (!disk_->Mounted())
        QSKIP("access control lists and attributes are checked on a tmpfs, which only root may "
              "mount");
    if (QStandardPaths::findExecutable("setfacl").isEmpty() ||
        QStandardPaths::findExecutable("setfattr").isEmpty() ||
        QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("setfacl, setfattr and setpriv are needed (packages acl, attr and util-linux)");

    const QString path = folder_ + "/" + QString(QTest::currentDataTag()).replace(' ', '-');
    Write("disk/" + QFileInfo(path).fileName(), "a<b\n");
    const QByteArray file = path.toLocal8Bit();
    QVERIFY(::chown(file.constData(), 0, kDaemon) == 0);
    QVERIFY(::chmod(file.constData(), mode) == 0);
    if (!acl.isEmpty())
        QCOMPARE(Status("setfacl", acl << path), 0);
    for (const QString &attribute : attributes) {
        const QStringList parts = attribute.split('=');
        QCOMPARE(Status("setfattr", {"-n", parts[0], "-v", parts[1], path}), 0);
    }
    const QMap<QByteArray, QByteArray> before = AttributesOf(path);
    const unsigned modeBefore = ModeOf(path);
    QCOMPARE(before.contains("system.posix_acl_access"), !acl.isEmpty());
    QCOMPARE(before.size(), qsizetype(attributes.size() + (acl.isEmpty() ? 0 : 1)));

    const Result result = Run({"--in-place", "escape", "disk/" + QFileInfo(path).fileName()});
    QCOMPARE(result.error, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(Contents(path), QByteArray("a&lt;b\n"));
    QCOMPARE(AttributesOf(path), before);
    QCOMPARE(ModeOf(path), modeBefore);
    QCOMPARE(MayAs(kNobody, kNobody, 'r', path), nobody.contains('r'));
    QCOMPARE(MayAs(kNobody, kNobody, 'w', path), nobody.contains('w'));
    QCOMPARE(MayAs(kDaemon, kDaemon, 'r', path), daemon.contains('r'));
    QCOMPARE(MayAs(kDaemon, kDaemon, 'w', path), daemon.contains('w'));
}

// An attribute that the user converting may not set (security.* needs the system
// administrator's capability): the file stays as it was, whole, with the attribute named, and
// the next file is still converted.
void TestCliInPlaceKept::attributeNotSettable()
{
    if (!disk_->Mounted() || QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("needs root, a tmpfs and setpriv: the program runs as nobody on a file that root "
              "gave an attribute");
    const QString kept = folder_ + "/guarded";
    const QString other = folder_ + "/plain";
    Write("disk/guarded", "a<b\n");
    Write("disk/plain", "<");
    for (const QString &path : {kept, other})
        QVERIFY(::chown(path.toLocal8Bit().constData(), kNobody, kNobody) == 0);
    QVERIFY(::setxattr(kept.toLocal8Bit().constData(), "security.palvern", "1", 1, 0) == 0);

    QProcess program;
    program.setWorkingDirectory(folder_);
    program.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--", PALVERN_CLI,
                              "-i", "escape", "guarded", "plain"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.readAllStandardError(),
             "palvern-cli: guarded: cannot keep its attribute security.palvern: " + Reason(EPERM) +
                 "\n");
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(Contents(kept), QByteArray("a<b\n"));
    QCOMPARE(AttributesOf(kept).value("security.palvern"), QByteArray("1"));
    QCOMPARE(Contents(other), QByteArray("&lt;"));
    QCOMPARE(QDir(folder_).entryList({".palvern-cli-*"}, QDir::Files | QDir::Hidden),
             QStringList());
}

// A user who may not give the new file the original's group (nobody, not in daemon): the file
// is the user's own group's now, and that group gets none of the old group's rights.
void TestCliInPlaceKept::groupNotKept_data()
{
    QTest::addColumn<int>("unused");
    QTest::newRow("mode only") << 0;
    QTest::newRow("with an access control list") << 0;
}

void TestCliInPlaceKept::groupNotKept()
{
    if (!disk_->Mounted() || QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("needs root, a tmpfs and setpriv: the program runs as nobody on a file of daemon's "
              "group");
    const QString path = folder_ + "/shared";
    Write("disk/shared", "<");
    QVERIFY(::chown(path.toLocal8Bit().constData(), kNobody, kDaemon) == 0);
    QVERIFY(::chmod(path.toLocal8Bit().constData(), 02664) == 0);
    // With a list, whose mask would give the new group the old one's rights again.
    const bool withList = QTest::currentDataTag() == QByteArray("with an access control list");
    if (withList)
        QCOMPARE(Status("setfacl", {"-m", "u:daemon:r", path}), 0);

    QProcess program;
    program.setWorkingDirectory(folder_);
    program.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--", PALVERN_CLI,
                              "-i", "escape", "shared"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(Contents(path), QByteArray("&lt;"));
    struct stat info = {};
    QVERIFY(::stat(path.toLocal8Bit().constData(), &info) == 0);
    QCOMPARE(info.st_gid, gid_t(kNobody));
    QCOMPARE(info.st_mode & 07777, mode_t(0604));
    // A user in the new group: neither the old group's rights nor, as a member, other's.
    QVERIFY(!MayAs(kNobody + 1, kNobody, 'r', path));
    QVERIFY(!MayAs(kNobody + 1, kNobody, 'w', path));
}

// The system calls of a run, as strace sees them: the new file is flushed (fsync of its own
// descriptor) before it is renamed over the original, and renamed only once flushed.
void TestCliInPlaceKept::syncedBeforeRenamed()
{
    if (QStandardPaths::findExecutable("strace").isEmpty())
        QSKIP("strace is needed to see the order of the system calls");
    Write("synced.txt", "<");
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    Traced(program);
    program.start("strace",
                  {"-f", "-y", "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o",
                   dir_.filePath("trace"), PALVERN_CLI, "-i", "escape", "synced.txt"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    if (Contents(dir_.filePath("trace")).contains("PTRACE"))
        QSKIP("strace may not trace here");
    QCOMPARE(Contents(dir_.filePath("synced.txt")), QByteArray("&lt;"));

    const QList<QByteArray> calls = Contents(dir_.filePath("trace")).split('\n');
    const QRegularExpression synced(
        R"(^(\d+\s+)?f(data)?sync\(\d+<[^>]*/\.palvern-cli-\w+>\) = 0)");
    const QRegularExpression renamed(
        R"(^(\d+\s+)?rename(at2?)?\(.*\.palvern-cli-\w+".*synced\.txt".* = 0)");
    qsizetype syncAt = -1;
    qsizetype renameAt = -1;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const QString call = QString::fromLocal8Bit(calls[i]);
        if (syncAt < 0 && synced.match(call).hasMatch())
            syncAt = i;
        if (renameAt < 0 && renamed.match(call).hasMatch())
            renameAt = i;
    }
    QVERIFY2(renameAt >= 0, Contents(dir_.filePath("trace")).constData());
    QVERIFY2(syncAt >= 0 && syncAt < renameAt, Contents(dir_.filePath("trace")).constData());
}

// A file that is refused: its new file is removed before the message is written, so that a
// message that cannot be written, or a signal meanwhile, leaves nothing behind.
void TestCliInPlaceKept::removedBeforeNamed()
{
    if (QStandardPaths::findExecutable("strace").isEmpty())
        QSKIP("strace is needed to see the order of the system calls");
    Write("refused.txt", MarklessUtf16(kWideText, QSysInfo::LittleEndian));
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    Traced(program);
    program.start("strace",
                  {"-f", "-qq", "-e", "trace=unlink,unlinkat,write", "-o",
                   dir_.filePath("trace-refused"), PALVERN_CLI, "-i", "escape", "refused.txt"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    const QByteArray trace = Contents(dir_.filePath("trace-refused"));
    if (trace.contains("PTRACE"))
        QSKIP("strace may not trace here");
    const qsizetype removed = trace.indexOf(".palvern-cli-");
    const qsizetype named = trace.indexOf("write(2, \"palvern-cli: refused.txt");
    QVERIFY2(removed >= 0 && named >= 0 && removed < named, trace.constData());
    QVERIFY(trace.lastIndexOf("unlink", named) >= 0);
}

QTEST_GUILESS_MAIN(TestCliInPlaceKept)
#include "tst_cli_inplace_kept.moc"
