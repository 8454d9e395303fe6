#include "PaneFillEnd.h"

#include "PaneContent.h"
#include "PaneFiller.h"
#include "platform/widgets/BusyCursor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <utility>

PaneFillEnd::PaneFillEnd(QPlainTextEdit &pane, PaneContent &content)
    : pane_(pane)
    , content_(content)
{
    QScrollBar *bar = pane.verticalScrollBar();
    // Dragged to its end, the scroll bar shows where the fill stands; let go there, it means
    // the end of the text.
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar] {
        if (!FillsAtTheEnd() || bar->value() != bar->maximum())
            return;
        if (KeepsTail())
            FollowTheEnd();
        else
            Finish();
        bar->setValue(bar->maximum());
    });
    // Its menu's Bottom, or End on it: the bar goes to the end of the whole text. The action has
    // moved the slider already, to where the fill stood; its value follows the slider's position.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
        // The user scrolls: the view no longer follows the end, until a key or click.
        away_ = true;
        if (action != QAbstractSlider::SliderToMaximum || !FillsAtTheEnd())
            return;
        if (KeepsTail())
            FollowTheEnd();
        else
            Finish();
        bar->setSliderPosition(bar->maximum());
    });
}

bool PaneFillEnd::Key(const QKeyEvent &event)
{
    away_ = false;
    if (!FillsAtTheEnd())
        return false;
    const bool pageToEnd = (event.matches(QKeySequence::MoveToNextPage) ||
                            event.matches(QKeySequence::SelectNextPage)) &&
                           EndWithinPage();
    const bool lineToEnd = (event.matches(QKeySequence::MoveToNextLine) ||
                            event.matches(QKeySequence::SelectNextLine)) &&
                           !pane_.textCursor().block().next().isValid();
    if (KeepsTail()) {
        // The caret goes to the edge, where what the user types stays after the rest.
        if (event.matches(QKeySequence::MoveToEndOfDocument)) {
            following_ = true;
            return false;
        }
        if ((pageToEnd || lineToEnd) && !event.modifiers().testFlag(Qt::ShiftModifier)) {
            FollowTheEnd();
            return true;
        }
    }
    if (event.matches(QKeySequence::MoveToEndOfDocument) ||
        event.matches(QKeySequence::SelectEndOfDocument) || pageToEnd || lineToEnd)
        Finish();
    return false;
}

bool PaneFillEnd::Press(const QMouseEvent &event)
{
    away_ = false;
    if (event.button() != Qt::LeftButton || !FillsAtTheEnd())
        return false;
    QTextCursor cursor = pane_.textCursor();
    QTextCursor end(pane_.document());
    end.movePosition(QTextCursor::End);
    if (event.position().y() <= pane_.cursorRect(end).bottom())
        return false;
    const bool extends = event.modifiers().testFlag(Qt::ShiftModifier);
    if (!extends && KeepsTail())
        following_ = true;
    else
        Finish();
    cursor.movePosition(QTextCursor::End,
                        extends ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    pane_.setTextCursor(cursor);
    pane_.ensureCursorVisible();
    return true;
}

bool PaneFillEnd::EditsTheEnd(int from) const
{
    return KeepsTail() && from >= content_.Filler().Position();
}

void PaneFillEnd::Watch(PaneFiller &filler, std::function<bool()> shown)
{
    connect(&filler, &PaneFiller::Progressed, this, [this, shown] {
        if (shown() && Follows()) {
            following_ = true; // to the last piece
            pane_.ensureCursorVisible();
        }
    });
    connect(&filler, &PaneFiller::FillingChanged, this, [this, shown](bool filling) {
        if (filling || !shown())
            return;
        if (std::exchange(following_, false) && !away_)
            pane_.ensureCursorVisible();
    });
    connect(&filler, &PaneFiller::TailMoving, this, [this, shown](int from) {
        const QTextCursor cursor = pane_.textCursor();
        tailAnchor_ = shown() ? cursor.anchor() - from : -1;
        tailPosition_ = shown() ? cursor.position() - from : -1;
    });
    connect(&filler, &PaneFiller::TailMoved, this, [this, shown](int from) {
        if (!shown() || tailAnchor_ < 0 || tailPosition_ < 0)
            return;
        QTextCursor cursor = pane_.textCursor();
        if (cursor.anchor() == from + tailAnchor_ && cursor.position() == from + tailPosition_)
            return;
        cursor.setPosition(from + tailAnchor_);
        cursor.setPosition(from + tailPosition_, QTextCursor::KeepAnchor);
        // The text is as it was: so is the view.
        QScrollBar *bar = pane_.verticalScrollBar();
        const int shown = bar->value();
        pane_.setTextCursor(cursor);
        bar->setValue(shown);
    });
}

bool PaneFillEnd::KeepsTail() const
{
    return content_.Filling() && content_.Filler().KeepsTail();
}

bool PaneFillEnd::Follows() const
{
    // While the caret is at the edge after going to the end, or in what the user typed there,
    // unless the user scrolled away since.
    if (!KeepsTail() || away_)
        return false;
    const QTextCursor cursor = pane_.textCursor();
    const int edge = content_.Filler().Position();
    return cursor.selectionStart() >= edge && (following_ || cursor.position() > edge);
}

bool PaneFillEnd::FillsAtTheEnd() const
{
    // A paste still going in inside the text leaves the end where it is.
    return content_.Filling() &&
           content_.Filler().Position() == pane_.document()->characterCount() - 1;
}

bool PaneFillEnd::EndWithinPage() const
{
    // Whether the blocks from the caret's to the last fit into the view: then a page down goes
    // beyond what has gone in. Only a page of blocks is looked at.
    const QAbstractTextDocumentLayout *layout = pane_.document()->documentLayout();
    const qreal page = pane_.viewport()->height();
    qreal height = 0;
    for (QTextBlock block = pane_.textCursor().block(); block.isValid(); block = block.next()) {
        height += layout->blockBoundingRect(block).height();
        if (height > page)
            return false;
    }
    return true;
}

void PaneFillEnd::FollowTheEnd()
{
    QTextCursor end(pane_.document());
    end.movePosition(QTextCursor::End);
    pane_.setTextCursor(end);
    following_ = true;
    away_ = false;
    pane_.ensureCursorVisible();
}

void PaneFillEnd::Finish()
{
    const BusyCursor busy;
    content_.FinishFill();
}
