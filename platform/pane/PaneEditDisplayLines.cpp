// The pane's keyboard and painting on lines shown broken into display lines (PaneDisplayLines).

#include "PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

// Returns true once it has moved the cursor itself, and false, with nothing changed, for a key
// that needs no special handling here. The moves are made on a copy of the cursor, so the pane
// sees one jump when the copy is set at the end.
bool PaneEdit::MovesOverDisplayLines(QKeyEvent *event)
{
    // Display lines are no lines of the text: Home and End go to the start and end of the line
    // they belong to, and an arrow key steps over a display break as over nothing.
    using PaneDisplayLines::Continues;
    const auto mode = [&](QKeySequence::StandardKey select) {
        // The selecting form of a key keeps the anchor and so extends the selection; the plain
        // form drops it.
        return event == select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    };
    QTextCursor cursor = textCursor();
    if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::SelectEndOfLine) {
        const auto how = mode(QKeySequence::SelectEndOfLine);
        cursor.movePosition(QTextCursor::EndOfLine, how);
        // EndOfLine stops at a soft wrap, which is not the block's end, so the loop goes on only
        // across display breaks. A line shown as three unwrapped blocks takes two rounds from the
        // first.
        while (cursor.atBlockEnd() && Continues(cursor.block().next())) {
            cursor.movePosition(QTextCursor::NextBlock, how);
            cursor.movePosition(QTextCursor::EndOfLine, how);
        }
    } else if (event == QKeySequence::MoveToStartOfLine ||
               event == QKeySequence::SelectStartOfLine) {
        const auto how = mode(QKeySequence::SelectStartOfLine);
        cursor.movePosition(QTextCursor::StartOfLine, how);
        while (cursor.atBlockStart() && Continues(cursor.block())) {
            cursor.movePosition(QTextCursor::PreviousBlock, how);
            // PreviousBlock lands on that block's start; going to its end first makes StartOfLine
            // act on its last row, the one next to the break.
            cursor.movePosition(QTextCursor::EndOfBlock, how);
            cursor.movePosition(QTextCursor::StartOfLine, how);
        }
    } else if ((event == QKeySequence::MoveToNextChar && !cursor.hasSelection()) ||
               event == QKeySequence::SelectNextChar) {
        if (!cursor.atBlockEnd() || !Continues(cursor.block().next()))
            return false;
        // Two steps, since the break takes a position of its own: with "abc" broken before "def",
        // the cursor goes from 3 past 4, the start of "def", to 5, after the "d".
        cursor.movePosition(QTextCursor::NextCharacter, mode(QKeySequence::SelectNextChar), 2);
    } else if ((event == QKeySequence::MoveToPreviousChar && !cursor.hasSelection()) ||
               event == QKeySequence::SelectPreviousChar) {
        if (!cursor.atBlockStart() || !Continues(cursor.block()))
            return false;
        cursor.movePosition(QTextCursor::PreviousCharacter, mode(QKeySequence::SelectPreviousChar),
                            2);
    } else {
        return false;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void PaneEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    PaintDisplayBreaks();
}

void PaneEdit::RepaintFrom(int position)
{
    const QTextBlock last = cursorForPosition(viewport()->rect().bottomRight()).block();
    // The length counts the block's separator: for a last visible block at 100 of length 20, a
    // piece at 120 repaints and one at 121 does not.
    if (position <= last.position() + last.length())
        viewport()->update();
}

void PaneEdit::PaintDisplayBreaks()
{
    // A small muted arrow after each display line that the next one continues.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QString mark = QStringLiteral("\u21a9");
    const QPointF offset = contentOffset();
    const int bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > bottom)
            break;
        if (!PaneDisplayLines::Continues(block.next()) || !block.layout() ||
            block.layout()->lineCount() == 0)
            continue;
        // A block may itself be wrapped, so the mark follows its last row.
        const QTextLine line = block.layout()->lineAt(block.layout()->lineCount() - 1);
        // drawText takes a baseline point, hence the ascent added to the row's top.
        const QPointF at = box.topLeft() + block.layout()->position() +
                           QPointF(line.naturalTextWidth() + 3, line.y() + line.ascent());
        painter.drawText(at, mark);
    }
}
