#pragma once

// The main window as the program makes it, for the window layer's tests.

#include "platform/pane/PaneEdit.h"
#include "platform/widgets/ArrowButton.h"
#include "tests/support/ScriptedClipboard.h"
#include "ui/AboutUnit.h"
#include "ui/FrameEditorUnit.h"
#include "ui/MainFormUnit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// The window, with its About box as the program makes them, and handles on the widgets a user
// touches.
struct Window
{
    ScriptedClipboard *clipboard = new ScriptedClipboard;
    TFrmMain window{std::unique_ptr<Clipboard>(clipboard)};
    TAboutBox aboutBox{&window};

    Window() { window.SetAboutBox(&aboutBox); }

    ArrowButton *button(const QString &name) const { return window.findChild<ArrowButton *>(name); }
    PaneEdit *source() const { return window.findChild<TFrameEditor *>("frameSource")->memEdit(); }
    PaneEdit *output() const { return window.findChild<TFrameEditor *>("frameDest")->memEdit(); }
    QAction *action(const QString &name) const { return window.findChild<QAction *>(name); }

    void Show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// A click on the button's caption, away from its drop-down arrow (at its left in a right-to-left
// window).
inline void ClickMainPart(QToolButton *button)
{
    const int x = button->isRightToLeft() ? button->width() - 10 : 10;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(x, button->height() / 2));
}

inline void ClickArrowStrip(ArrowButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->ArrowRect().center());
}

inline QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}
