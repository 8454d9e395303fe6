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

PaneFillEnd::PaneFillEnd(QPlainTextEdit &pane, PaneContent &content)
    : pane_(pane)
    , content_(content)
{
    QScrollBar *bar = pane.verticalScrollBar();
    // Dragged to its end, the scroll bar shows where the fill stands; let go there, it means
    // the end of the text.
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar] {
        if (FillsAtTheEnd() && bar->value() == bar->maximum()) {
            Finish();
            bar->setValue(bar->maximum());
        }
    });
    // Its menu's Bottom, or End on it: the bar goes to the end of the whole text. The action has
    // moved the slider already, to where the fill stood; its value follows the slider's position.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
        if (action == QAbstractSlider::SliderToMaximum && FillsAtTheEnd()) {
            Finish();
            bar->setSliderPosition(bar->maximum());
        }
    });
}

void PaneFillEnd::Key(const QKeyEvent &event)
{
    if (!FillsAtTheEnd())
        return;
    if (event.matches(QKeySequence::MoveToEndOfDocument) ||
        event.matches(QKeySequence::SelectEndOfDocument) ||
        ((event.matches(QKeySequence::MoveToNextPage) ||
          event.matches(QKeySequence::SelectNextPage)) &&
         EndWithinPage()) ||
        ((event.matches(QKeySequence::MoveToNextLine) ||
          event.matches(QKeySequence::SelectNextLine)) &&
         !pane_.textCursor().block().next().isValid()))
        Finish();
}

bool PaneFillEnd::Press(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton || !FillsAtTheEnd())
        return false;
    QTextCursor cursor = pane_.textCursor();
    QTextCursor end(pane_.document());
    end.movePosition(QTextCursor::End);
    if (event.position().y() <= pane_.cursorRect(end).bottom())
        return false;
    Finish();
    cursor.movePosition(QTextCursor::End, event.modifiers().testFlag(Qt::ShiftModifier)
                                              ? QTextCursor::KeepAnchor
                                              : QTextCursor::MoveAnchor);
    pane_.setTextCursor(cursor);
    pane_.ensureCursorVisible();
    return true;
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

void PaneFillEnd::Finish()
{
    const BusyCursor busy;
    content_.FinishFill();
}
