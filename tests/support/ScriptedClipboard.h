#pragma once

// A clipboard that can be told to refuse or to fail, for the failures the real desktop cannot
// produce on demand. While it accepts, it is the desktop's own clipboard.

#include "platform/desktop/Clipboard.h"

#include <QCursor>
#include <QGuiApplication>

#include <exception>
#include <functional>

class ScriptedClipboard : public SystemClipboard
{
public:
    bool refuseRead = false;
    bool refuseWrite = false;
    // Thrown by the next writes instead of writing, as a failure no handler expects.
    std::exception_ptr writeFailure;
    // Run right after each read and right before each write, as another program that copies
    // at that moment would.
    std::function<void()> afterRead;
    std::function<void()> beforeWrite;
    int writes = 0;
    bool busyWhileWriting = false;

    QString Text() const override
    {
        if (refuseRead)
            throw ClipboardError("Cannot open clipboard");
        const QString text = SystemClipboard::Text();
        if (afterRead)
            afterRead();
        return text;
    }

    void SetText(const QString &text) override
    {
        ++writes;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        busyWhileWriting = cursor && cursor->shape() == Qt::WaitCursor;
        if (refuseWrite)
            throw ClipboardError("Cannot open clipboard");
        if (writeFailure)
            std::rethrow_exception(writeFailure);
        if (beforeWrite)
            beforeWrite();
        SystemClipboard::SetText(text);
    }
};
