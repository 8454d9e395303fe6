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

namespace {

// Texts up to this size go in at once and can be undone; larger ones fill in stages.
constexpr qsizetype UndoableInsert = 64 * 1024;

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

protected:
    QString WholeMade() override { return text_; }

private:
    const QString text_;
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
}

MemoEdit::~MemoEdit() = default;

QString MemoEdit::Text() const
{
    if (held_)
        return held_->Whole();
    return DisplayLines::Read(*document(), 0, document()->characterCount() - 1, LineBreak());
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
    data->setText(SelectsEverything() ? Text()
                                      : DisplayLines::Read(*document(), cursor.selectionStart(),
                                                           cursor.selectionEnd(), LineBreak()));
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
    FinishFill();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    DisplayLines::Inserter(cursor).Insert(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    NoteLineBreakStyle(text);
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
    if (Filling() && TypingKeys::Edits(*event))
        FinishFill();

    QTextCursor cursor = textCursor();
    if (event == QKeySequence::InsertParagraphSeparator ||
        event == QKeySequence::InsertLineSeparator) {
        // A line break the user types starts a line of its own, also inside a display line.
        cursor.insertBlock(DisplayLines::LineStart(cursor.blockFormat()));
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
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty())
        FinishFill();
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
