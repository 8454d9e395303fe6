#include "PaneSelection.h"

#include "PaneDisplayLines.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

PaneSelection::PaneSelection(QPlainTextEdit &pane, std::function<QMimeData *()> data)
    : pane_(pane)
    , data_(std::move(data))
{}

void PaneSelection::Pressed(const QMouseEvent &event, const QTextCursor &before)
{
    // A press that selects a block is a triple-click: it means the line the block is part of.
    QTextCursor cursor = pane_.textCursor();
    const bool changed =
        cursor.anchor() != before.anchor() || cursor.position() != before.position();
    if (!event.modifiers().testFlag(Qt::ShiftModifier) && changed &&
        PaneDisplayLines::SelectWholeLine(cursor))
        SelectInView(cursor);
}

void PaneSelection::DoubleClicked()
{
    // The word, also where display breaks cut it.
    QTextCursor cursor = pane_.textCursor();
    if (PaneDisplayLines::SelectWholeWord(cursor))
        SelectInView(cursor);
}

void PaneSelection::Share()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (pane_.textCursor().hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(data_(), QClipboard::Selection);
}

void PaneSelection::SelectInView(const QTextCursor &cursor)
{
    // A selection widened where the user clicked leaves the view where it is, as Qt's own does.
    const int horizontal = pane_.horizontalScrollBar()->value();
    const int vertical = pane_.verticalScrollBar()->value();
    pane_.setTextCursor(cursor);
    pane_.horizontalScrollBar()->setValue(horizontal);
    pane_.verticalScrollBar()->setValue(vertical);
    Share();
}
