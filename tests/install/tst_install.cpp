// The install as a user's system gets it: `cmake --install` with DESTDIR into a temporary
// folder, then the tree it leaves, the desktop's validators on the installed files, and the
// installed program started on the offscreen platform. Its documents: tst_installeddocs.

#include "tests/install/StagedInstall.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

namespace {

const QString AppId = QStringLiteral(PALVERN_APP_ID);
constexpr bool HasCompanion = PALVERN_HAS_CLI;
const QList<int> IconSizes = {16, 24, 32, 48, 64, 96, 128, 256};

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installedTree();
    void iconsHaveTheirSizes();
    void entriesNameInstalledFiles();
    void validators_data();
    void validators();
    void installedProgramStartsAndQuits();

private:
    QString Installed(const QString &path) const { return stage_.filePath("usr/" + path); }

    QTemporaryDir stage_;
};

void TestInstall::initTestCase()
{
    QVERIFY(stage_.isValid());
    const Run install = InstallInto(stage_);
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestInstall::installedTree()
{
    QStringList expected = {
        "usr/bin/palvern",
        "usr/share/applications/" + AppId + ".desktop",
        "usr/share/metainfo/" + AppId + ".metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/" + AppId + ".svg",
        "usr/share/man/man1/palvern.1.gz",
        "usr/share/doc/palvern/copyright",
        "usr/share/doc/palvern/changelog.gz",
    };
    for (int size : IconSizes)
        expected
            << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    if (HasCompanion)
        expected << "usr/bin/palvern-cli"
                 << "usr/share/man/man1/palvern-cli.1.gz"
                 << "usr/share/bash-completion/completions/palvern-cli"
                 << "usr/share/zsh/vendor-completions/_palvern-cli"
                 << "usr/share/fish/vendor_completions.d/palvern-cli.fish";
    expected.sort();

    QStringList installed;
    QDirIterator files(stage_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        installed << QDir(stage_.path()).relativeFilePath(files.next());
    installed.sort();
    QCOMPARE(installed, expected);

    for (const QString &program : QStringList{"palvern", "palvern-cli"})
        if (QFileInfo::exists(Installed("bin/" + program)))
            QVERIFY2(QFileInfo(Installed("bin/" + program)).isExecutable(), qPrintable(program));
}

void TestInstall::iconsHaveTheirSizes()
{
    for (int size : IconSizes) {
        const QString path =
            Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId));
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY2(icon.hasAlphaChannel(), qPrintable(path));
    }
}

void TestInstall::entriesNameInstalledFiles()
{
    // The desktop entry starts the installed program and shows the installed icon. On X11 the
    // desktop matches the window to the entry by its WM_CLASS, which Qt takes from the
    // program's file name; on Wayland by the desktop file name that the program sets.
    const QString entry = ReadText(Installed("share/applications/" + AppId + ".desktop"));
    const auto key = [&entry](const QString &name) {
        return QRegularExpression("^" + name + "=(.*)$", QRegularExpression::MultilineOption)
            .match(entry)
            .captured(1);
    };
    QCOMPARE(key("Exec"), "palvern");
    QCOMPARE(key("Icon"), AppId);
    QCOMPARE(key("StartupWMClass"), "palvern");

    // The metainfo launches that entry and provides the installed programs.
    const QString metainfo = ReadText(Installed("share/metainfo/" + AppId + ".metainfo.xml"));
    QVERIFY(metainfo.contains("<id>" + AppId + "</id>"));
    QVERIFY(
        metainfo.contains("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>"));
    QStringList provided;
    for (const QRegularExpressionMatch &binary :
         QRegularExpression("<binary>([^<]*)</binary>").globalMatch(metainfo))
        provided << binary.captured(1);
    QCOMPARE(provided,
             HasCompanion ? QStringList({"palvern", "palvern-cli"}) : QStringList({"palvern"}));
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");

    QTest::newRow("desktop entry")
        << "desktop-file-validate" << QStringList() << "share/applications/" + AppId + ".desktop";
    QTest::newRow("AppStream metainfo") << "appstreamcli" << QStringList({"validate", "--no-net"})
                                        << "share/metainfo/" + AppId + ".metainfo.xml";
}

void TestInstall::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);

    const Run check = RunProgram(program, arguments << Installed(file));
    qInfo().noquote() << program
                      << "says:" << (check.output.isEmpty() ? "(nothing)" : check.output);
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    // Notes ("I:") are fine; warnings and errors are not.
    QVERIFY2(
        !check.output.contains(QRegularExpression("^[WE]:", QRegularExpression::MultilineOption)),
        qPrintable(check.output));
}

void TestInstall::installedProgramStartsAndQuits()
{
    // The program takes no arguments and has no way out but its window. With Qt's painting log
    // on, the log shows when the installed program has drawn its main window; then it is sent
    // SIGTERM, as a session's end would.
    const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "qt.widgets.painting=true");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(runtime.path());
    program.setReadChannel(QProcess::StandardError);
    program.start(Installed("bin/palvern"), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    const QRegularExpression drawn(R"(Drawing .* of ArrowButton\(0x[0-9a-f]+, name="btnEscape"\))");
    QByteArray log;
    QDeadlineTimer deadline(30000);
    while (!QString::fromLocal8Bit(log).contains(drawn) && program.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        program.waitForReadyRead(100);
        log += program.readAllStandardError();
    }
    QVERIFY2(program.state() == QProcess::Running, "the installed program ended by itself");
    QVERIFY2(
        QString::fromLocal8Bit(log).contains(drawn),
        qPrintable("the main window was never drawn:\n" + QString::fromLocal8Bit(log.left(2000))));

    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), SIGTERM);
}

QTEST_GUILESS_MAIN(TestInstall)

#include "tst_install.moc"
