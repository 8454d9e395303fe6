#pragma once

#include <QtGlobal>

// Watches the creation of the application object. Qt reports a desktop it cannot reach with a
// burst of warnings and then aborts the process, which leaves a crash dump; while a guard is
// alive, Qt's messages are held back, and a fatal one ends the program with a single line on
// stderr and a failure status instead. Once the application object stands, Release() (or the
// destructor) hands the held messages to the normal output.
class StartupGuard
{
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    void Release();

private:
    static void Handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    bool active_ = true;
};
