/*
 * Swaps in a process-wide message handler on construction; until Release() it queues non-fatal
 * messages and turns a fatal one into an immediate exit. Release() restores the earlier handler,
 * then replays the queue in order. The queue and earlier handler are file-level, because Qt calls
 * a plain function that knows no guard object.
 */
#include "platform/StartupGuard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct HeldMessage
{
    QtMsgType type;
    // An owned copy, since the context's pointer is not ours to keep after the handler returns.
    QByteArray category;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

} // namespace

StartupGuard::StartupGuard()
{
    previousHandler = qInstallMessageHandler(&StartupGuard::Handler);
}

StartupGuard::~StartupGuard()
{
    Release();
}

void StartupGuard::Release()
{
    if (!active_)
        return;
    active_ = false;
    // Restored before the replay; otherwise qt_message_output would feed the messages back into
    // Handler.
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

void StartupGuard::Handler(QtMsgType type, const QMessageLogContext &context,
                           const QString &message)
{
    if (type != QtFatalMsg) {
        const std::lock_guard lock(heldMutex);
        held.push_back({type, QByteArray(context.category), message});
        return;
    }
    // Qt aborts right after a fatal message; say what went wrong in one line and leave first.
    const QString reason = message.contains(QLatin1String("platform plugin"))
                               ? QStringLiteral("no display could be reached")
                               : message.section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "palvern: cannot start: %s\n", reason.toLocal8Bit().constData());
    // _Exit runs no destructors or exit handlers and need not flush streams.
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
