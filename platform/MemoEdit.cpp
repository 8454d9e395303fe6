#include "platform/MemoEdit.h"

#include "platform/BusyCursor.h"
#include "platform/DisplayLines.h"
#include "platform/GrowingText.h"
#include "platform/PaneFiller.h"
#include "platform/TypingKeys.h"

#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

// Texts up to this size go in at once; larger ones fill in stages.
constexpr qsizetype UndoableInsert = 64 * 1024;
// From this size on, what Qt does to a text in one go shows the busy cursor.
constexpr int BusyLength = 256 * 1024;

// A text that is whole from the start.
class WholeText : public GrowingText
{
public:
    explicit WholeText(QString text)
        : text_(std::move(text))
    {}

    qsizetype MakeUpTo(qsizetype) override { return text_.size(); }
    QStringView Made() const override { return text_; }
    bool Complete() const override { return true; }
    qsizetype SizeHint() const override { return text_.size(); }
    qsizetype Characters() override
    {
        if (characters_ < 0)
            characters_ = text_.size() - SurrogatePairs(text_);
        return characters_;
    }

protected:
    QString WholeMade() override { return text_; }

private:
    const QString text_;
    qsizetype characters_ = -1;
};

} // namespace

MemoEdit::MemoEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , filler_(new PaneFiller(document(), this))
{
    // Keep the selection as visible when the focus is elsewhere as when it is here.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    connect(document(), &QTextDocument::contentsChanged, this, &MemoEdit::DocumentChanged);
    connect(filler_, &PaneFiller::FillingChanged, this, &MemoEdit::FillingChanged);
    connect(filler_, &PaneFiller::Progressed, this, &MemoEdit::FillProgressed);
    connect(filler_, &PaneFiller::PieceInserted, this, &MemoEdit::RepaintFrom);
}

MemoEdit::~MemoEdit() = default;

QString MemoEdit::Text() const
{
    if (held_)
        return held_->Whole();
    return Read(0, document()->characterCount() - 1, true);
}

QString MemoEdit::Read(int from, int to, bool whole) const
{
    // The rest of a running fill is part of the text where it is to go in: inside the part, or
    // at either end of the whole.
    const int at = filler_->Position();
    if (Filling() && (whole ? from <= at && at <= to : from < at && at < to)) {
        QString text = DisplayLines::Read(*document(), from, at, LineBreak());
        text += filler_->Rest();
        text += DisplayLines::Read(*document(), at, to, LineBreak());
        return text;
    }
    return DisplayLines::Read(*document(), from, to, LineBreak());
}

void MemoEdit::SetText(const QString &text)
{
    SetText(std::make_shared<WholeText>(text));
    NoteLineBreakStyle(text);
}

void MemoEdit::SetText(std::shared_ptr<GrowingText> text)
{
    putting_ = true;
    // Clears the document, the undo history and the scroll position.
    setPlainText(QString());
    filler_->Start(text);
    setTextCursor(QTextCursor(document()));
    putting_ = false;
    held_ = std::move(text);
}

bool MemoEdit::Filling() const
{
    return filler_->Filling();
}

QMimeData *MemoEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QTextCursor cursor = textCursor();
    std::optional<BusyCursor> busy;
    if (cursor.selectionEnd() - cursor.selectionStart() > BusyLength)
        busy.emplace();
    data->setText(
        SelectsEverything() ? Text() : Read(cursor.selectionStart(), cursor.selectionEnd(), false));
    return data;
}

void MemoEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text;
    {
        // Text from another program arrives here, in one blocking transfer.
        const BusyCursor busy;
        text = source->text();
    }
    if (text.isEmpty())
        return;
    const bool replacesEverything = SelectsEverything();
    if (replacesEverything && text.size() > UndoableInsert) {
        SetText(text);
        return;
    }
    PrepareEdit(false);
    QTextCursor cursor = textCursor();
    NoteLineBreakStyle(text);
    if (text.size() > UndoableInsert) {
        // A large text goes in where the user put it in stages, as one edit to undo. A fill
        // still running goes in whole first: there is one at a time.
        if (Filling()) {
            const BusyCursor busy;
            FinishFill();
            cursor = textCursor();
        }
        held_.reset();
        const bool removes = cursor.hasSelection();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.endEditBlock();
        setTextCursor(cursor);
        filler_->StartAt(cursor.position(), std::make_shared<WholeText>(std::move(text)), removes);
        return;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    DisplayLines::Inserter(cursor).Insert(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    if (replacesEverything)
        held_ = std::make_shared<WholeText>(text);
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    if (TypingKeys::IsAltChord(*event)) {
        // Alt with a letter is a command; one that is no shortcut types nothing.
        event->ignore();
        return;
    }
    if (TypingKeys::Edits(*event))
        PrepareEdit(event == QKeySequence::Undo || event == QKeySequence::Redo);

    QTextCursor cursor = textCursor();
    if (event == QKeySequence::InsertParagraphSeparator ||
        event == QKeySequence::InsertLineSeparator) {
        // A line break the user types starts a line of its own, also inside a display line,
        // and is written in the pane's style.
        DisplayLines::StartBlock(cursor,
                                 crlf_ ? DisplayLines::Break::CrLf : DisplayLines::Break::LineFeed);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // A display break is no character: Backspace and Delete next to one take the character
    // beyond it.
    if (!cursor.hasSelection()) {
        if (TypingKeys::IsBackspace(*event) && cursor.atBlockStart() &&
            DisplayLines::Continues(cursor.block()))
            moveCursor(QTextCursor::PreviousCharacter);
        else if (event == QKeySequence::Delete && cursor.atBlockEnd() &&
                 DisplayLines::Continues(cursor.block().next()))
            moveCursor(QTextCursor::NextCharacter);
    }
    if (MovesOverDisplayLines(event))
        return;
    // Undo, redo and edits of a large selection take a while on a large text.
    std::optional<BusyCursor> busy;
    if (((event == QKeySequence::Undo || event == QKeySequence::Redo) &&
         document()->characterCount() > BusyLength) ||
        (cursor.selectionEnd() - cursor.selectionStart() > BusyLength && TypingKeys::Edits(*event)))
        busy.emplace();
    QPlainTextEdit::keyPressEvent(event);
}

bool MemoEdit::MovesOverDisplayLines(QKeyEvent *event)
{
    // Display lines are no lines of the text: Home and End go to the start and end of the line
    // they belong to, and an arrow key steps over a display break as over nothing.
    using DisplayLines::Continues;
    const auto mode = [&](QKeySequence::StandardKey select) {
        return event == select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    };
    QTextCursor cursor = textCursor();
    if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::SelectEndOfLine) {
        const auto how = mode(QKeySequence::SelectEndOfLine);
        cursor.movePosition(QTextCursor::EndOfLine, how);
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
            cursor.movePosition(QTextCursor::EndOfBlock, how);
            cursor.movePosition(QTextCursor::StartOfLine, how);
        }
    } else if ((event == QKeySequence::MoveToNextChar && !cursor.hasSelection()) ||
               event == QKeySequence::SelectNextChar) {
        if (!cursor.atBlockEnd() || !Continues(cursor.block().next()))
            return false;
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

void MemoEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty())
        PrepareEdit(false);
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's Cut, Delete and Select All act on the whole text.
    FinishFill();
    QPlainTextEdit::contextMenuEvent(event);
}

void MemoEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    PaintDisplayBreaks();
}

void MemoEdit::RepaintFrom(int position)
{
    const QTextBlock last = cursorForPosition(viewport()->rect().bottomRight()).block();
    if (position <= last.position() + last.length())
        viewport()->update();
}

void MemoEdit::PaintDisplayBreaks()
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
        if (!DisplayLines::Continues(block.next()) || !block.layout() ||
            block.layout()->lineCount() == 0)
            continue;
        const QTextLine line = block.layout()->lineAt(block.layout()->lineCount() - 1);
        const QPointF at = box.topLeft() + block.layout()->position() +
                           QPointF(line.naturalTextWidth() + 3, line.y() + line.ascent());
        painter.drawText(at, mark);
    }
}

bool MemoEdit::SelectsEverything() const
{
    // An empty edit counts: a paste into it replaces everything.
    const QTextCursor cursor = textCursor();
    return cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == document()->characterCount() - 1;
}

void MemoEdit::PrepareEdit(bool undo)
{
    if (!Filling())
        return;
    if (undo) {
        // Undo and redo take back a paste whole: it goes in whole first. A text the pane was
        // given is no edit: undo has nothing of it to take back, and its fill goes on.
        if (filler_->Undoable()) {
            const BusyCursor busy;
            FinishFill();
        }
    } else if (textCursor().hasSelection() && SelectsEverything()) {
        // An edit of everything there is replaces what is still to come too.
        filler_->Stop();
    }
    // Any other edit goes in where the user makes it; the fill goes on around it.
}

void MemoEdit::FinishFill()
{
    if (!Filling())
        return;
    // Select All during a fill selected what was there; it meant the whole text.
    const bool everything = textCursor().hasSelection() && SelectsEverything();
    filler_->Finish();
    if (everything)
        selectAll();
}

void MemoEdit::NoteLineBreakStyle(const QString &text)
{
    // The first line break decides: CRLF, or LF for a lone line feed.
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        crlf_ = lineFeed > 0 && text.at(lineFeed - 1) == QLatin1Char('\r');
}

QString MemoEdit::LineBreak() const
{
    return crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

void MemoEdit::DocumentChanged()
{
    if (putting_ || filler_->Inserting())
        return;
    held_.reset();
}
