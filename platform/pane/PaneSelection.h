#pragma once

#include <functional>

class QMimeData;
class QMouseEvent;
class QPlainTextEdit;
class QTextCursor;

// The selections a user makes in a pane with the mouse and with the keys the pane handles
// itself: a double-click's word and a triple-click's line widened over the display breaks that
// cut them, and every selection shared as X11's selection (the one a middle-click pastes), as
// Qt does for its own keys and mouse.
class PaneSelection
{
public:
    // The pane is to outlive this; data gives the pane's clipboard data of its selection.
    PaneSelection(QPlainTextEdit &pane, std::function<QMimeData *()> data);

    // After Qt's own handling of a press (a triple-click selects a block), with the selection
    // as it was before it, and of a double-click (the word in its block).
    void Pressed(const QMouseEvent &event, const QTextCursor &before);
    void DoubleClicked();

    // X11's selection becomes the pane's, where the pane has one and the platform such a
    // selection.
    void Share();

private:
    void SelectInView(const QTextCursor &cursor);

    QPlainTextEdit &pane_;
    const std::function<QMimeData *()> data_;
};
