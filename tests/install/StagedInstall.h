// The install as a user's system gets it: `cmake --install` of the build with DESTDIR into a
// temporary folder, and running programs on what it installed.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and gives its exit code and its standard output and error, joined.
inline Run
RunProgram(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, program + QStringLiteral(" did not run to its end: ") + process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

// Installs the build (PALVERN_BUILD_DIR) with the prefix /usr into the stage's folder.
inline Run InstallInto(const QTemporaryDir &stage)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DESTDIR", stage.path());
    return RunProgram("cmake", {"--install", PALVERN_BUILD_DIR, "--prefix", "/usr"}, environment);
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString ReadText(const QString &path)
{
    return QString::fromUtf8(ReadBytes(path));
}
