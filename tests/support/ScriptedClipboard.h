#pragma once

// A clipboard that can be told to refuse, for the failures the real desktop cannot produce on
// demand. While it accepts, it is the desktop's own clipboard.

#include "platform/Clipboard.h"

#include <QCursor>
#include <QGuiApplication>

class ScriptedClipboard : public SystemClipboard
{
public:
    bool refuseRead = false;
    bool refuseWrite = false;
    int writes = 0;
    bool busyWhileWriting = false;

    QString Text() const override
    {
        if (refuseRead)
            throw ClipboardError("Cannot open clipboard");
        return SystemClipboard::Text();
    }

    void SetText(const QString &text) override
    {
        ++writes;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        busyWhileWriting = cursor && cursor->shape() == Qt::WaitCursor;
        if (refuseWrite)
            throw ClipboardError("Cannot open clipboard");
        SystemClipboard::SetText(text);
    }
};
