#include "platform/pane/PaneEdit.h"

#include "PaneCopy.h"
#include "PaneDisplayLines.h"
#include "PaneFiller.h"
#include "PaneTypingKeys.h"
#include "platform/pane/PaneReader.h"
#include "platform/pane/PaneText.h"
#include "platform/widgets/BusyCursor.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

// A text that is whole from the start.
class WholeText : public PaneText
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

PaneEdit::PaneEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , history_(std::make_unique<PaneHistory>(this))
{
    // Keep the selection as visible when the focus is elsewhere as when it is here.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    Follow(history_->Current());
    connect(history_.get(), &PaneHistory::Made, this, &PaneEdit::Follow);
    connect(history_.get(), &PaneHistory::Dropping, this, &PaneEdit::KeepReadersOf);
    connect(history_.get(), &PaneHistory::Switched, this, [this] {
        emit FillingChanged(Filling());
        viewport()->update();
    });
}

PaneEdit::~PaneEdit()
{
    // What is still to be read goes with the documents.
    for (const QPointer<PaneReader> &reader : readers_)
        if (reader)
            reader->Keep();
}

PaneFiller &PaneEdit::Filler() const
{
    return *history_->Current().filler;
}

std::shared_ptr<PaneText> &PaneEdit::Held() const
{
    return history_->Current().held;
}

QString PaneEdit::Text() const
{
    if (Held())
        return Held()->Whole();
    return Read(0, document()->characterCount() - 1, true);
}

std::unique_ptr<PaneReader> PaneEdit::ReadText() const
{
    const int end = document()->characterCount() - 1;
    if (Held() || Filling() || end <= BusyLength)
        return std::make_unique<PaneReader>(Text());
    return std::unique_ptr<PaneReader>(Reader(0, end));
}

PaneReader *PaneEdit::Reader(int from, int to) const
{
    auto *reader = new PaneReader(document(), from, to, LineBreak());
    std::erase_if(readers_, [](const QPointer<PaneReader> &kept) { return !kept; });
    readers_.emplace_back(reader);
    return reader;
}

QString PaneEdit::Read(int from, int to, bool whole) const
{
    // The rest of a running fill is part of the text where it is to go in: inside the part, or
    // at either end of the whole.
    const int at = Filler().Position();
    if (Filling() && (whole ? from <= at && at <= to : from < at && at < to)) {
        QString text = PaneDisplayLines::Read(*document(), from, at, LineBreak());
        text += Filler().Rest();
        text += PaneDisplayLines::Read(*document(), at, to, LineBreak());
        return text;
    }
    return PaneDisplayLines::Read(*document(), from, to, LineBreak());
}

void PaneEdit::SetText(const QString &text)
{
    SetText(std::make_shared<WholeText>(text));
    NoteLineBreakStyle(text);
}

void PaneEdit::SetText(std::shared_ptr<PaneText> text)
{
    KeepReadersOf(document());
    putting_ = true;
    // Clears the document, the undo history and the scroll position.
    history_->DropOthers();
    history_->Current().joinedSteps = 0;
    setPlainText(QString());
    Filler().Start(text);
    setTextCursor(QTextCursor(document()));
    putting_ = false;
    Held() = std::move(text);
}

bool PaneEdit::Filling() const
{
    return Filler().Filling();
}

QMimeData *PaneEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    if (to - from > BusyLength && !Filling() && !(SelectsEverything() && Held())) {
        // A large part is read from the event loop, or when it is asked for.
        return new PaneCopy(Reader(from, to));
    }
    auto *data = new QMimeData;
    std::optional<BusyCursor> busy;
    if (to - from > BusyLength)
        busy.emplace();
    data->setText(SelectsEverything() ? Text() : Read(from, to, false));
    return data;
}

void PaneEdit::insertFromMimeData(const QMimeData *source)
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
    if (Branches(text.size())) {
        NoteLineBreakStyle(text);
        Branch();
        auto whole = std::make_shared<WholeText>(std::move(text));
        if (whole->SizeHint() > UndoableInsert) {
            Filler().Start(whole, textCursor().position());
        } else {
            // The text is the first edit of the new version; undo takes it back with it.
            QTextCursor cursor = textCursor();
            cursor.beginEditBlock();
            PaneDisplayLines::Inserter(cursor).Insert(cursor, whole->Made());
            cursor.endEditBlock();
            setTextCursor(cursor);
            history_->Current().joinedSteps = document()->availableUndoSteps();
        }
        if (replacesEverything)
            Held() = whole;
        ensureCursorVisible();
        return;
    }
    PrepareEdit();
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
        Held().reset();
        const bool removes = cursor.hasSelection();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.endEditBlock();
        setTextCursor(cursor);
        Filler().StartAt(cursor.position(), std::make_shared<WholeText>(std::move(text)), removes);
        return;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    PaneDisplayLines::Inserter(cursor).Insert(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    if (replacesEverything)
        Held() = std::make_shared<WholeText>(text);
}

void PaneEdit::keyPressEvent(QKeyEvent *event)
{
    if (PaneTypingKeys::IsAltChord(*event)) {
        // Alt with a letter is a command; one that is no shortcut types nothing.
        event->ignore();
        return;
    }
    if (!isReadOnly() && event == QKeySequence::Undo) {
        Undo();
        return;
    }
    if (!isReadOnly() && event == QKeySequence::Redo) {
        Redo();
        return;
    }
    if (PaneTypingKeys::Edits(*event) && !isReadOnly() && event != QKeySequence::Paste &&
        textCursor().hasSelection() && Branches(0)) {
        if (event == QKeySequence::Cut || event == QKeySequence::Delete ||
            event == QKeySequence::DeleteStartOfWord || event == QKeySequence::DeleteEndOfWord ||
            PaneTypingKeys::IsBackspace(*event)) {
            DeleteSelection(event == QKeySequence::Cut);
            return;
        }
        // Anything typed over the selection is the first edit of a version of its own.
        Branch();
        EditKey(event);
        history_->Current().joinedSteps = document()->availableUndoSteps();
        return;
    }
    // A paste is prepared for where it arrives (insertFromMimeData).
    if (PaneTypingKeys::Edits(*event) && event != QKeySequence::Paste)
        PrepareEdit();
    EditKey(event);
}

void PaneEdit::EditKey(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    if (event == QKeySequence::InsertParagraphSeparator ||
        event == QKeySequence::InsertLineSeparator) {
        // A line break the user types starts a line of its own, also inside a display line,
        // and is written in the pane's style.
        PaneDisplayLines::StartBlock(cursor, crlf_ ? PaneDisplayLines::Break::CrLf
                                                   : PaneDisplayLines::Break::LineFeed);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // A display break is no character: Backspace and Delete next to one take the character
    // beyond it.
    if (!cursor.hasSelection()) {
        if (PaneTypingKeys::IsBackspace(*event) && cursor.atBlockStart() &&
            PaneDisplayLines::Continues(cursor.block()))
            moveCursor(QTextCursor::PreviousCharacter);
        else if (event == QKeySequence::Delete && cursor.atBlockEnd() &&
                 PaneDisplayLines::Continues(cursor.block().next()))
            moveCursor(QTextCursor::NextCharacter);
    }
    if (MovesOverDisplayLines(event))
        return;
    // Edits of a large selection take a while on a large text.
    std::optional<BusyCursor> busy;
    if (cursor.selectionEnd() - cursor.selectionStart() > BusyLength &&
        PaneTypingKeys::Edits(*event))
        busy.emplace();
    QPlainTextEdit::keyPressEvent(event);
}

void PaneEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty()) {
        if (textCursor().hasSelection() && Branches(event->commitString().size())) {
            Branch();
            QPlainTextEdit::inputMethodEvent(event);
            history_->Current().joinedSteps = document()->availableUndoSteps();
            return;
        }
        PrepareEdit();
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool PaneEdit::SelectsEverything() const
{
    // An empty edit counts: a paste into it replaces everything.
    const QTextCursor cursor = textCursor();
    return cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == document()->characterCount() - 1;
}

void PaneEdit::PrepareEdit()
{
    KeepReadersOf(document());
    history_->DropLater();
    // An edit of everything there is replaces what is still to come too; any other edit goes
    // in where the user makes it, and the fill goes on around it.
    if (Filling() && textCursor().hasSelection() && SelectsEverything())
        Filler().Stop();
}

void PaneEdit::FinishFill()
{
    if (!Filling())
        return;
    // Select All during a fill selected what was there; it meant the whole text.
    const bool everything = textCursor().hasSelection() && SelectsEverything();
    Filler().Finish();
    if (everything)
        selectAll();
}

void PaneEdit::NoteLineBreakStyle(const QString &text)
{
    // The first line break decides: CRLF, or LF for a lone line feed.
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        crlf_ = lineFeed > 0 && text.at(lineFeed - 1) == QLatin1Char('\r');
}

QString PaneEdit::LineBreak() const
{
    return crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

void PaneEdit::KeepReadersOf(const QTextDocument *document) const
{
    // What still reads the document takes the rest now, before the document changes or goes.
    std::optional<BusyCursor> busy;
    for (const QPointer<PaneReader> &reader : readers_) {
        if (reader && reader->Reading() == document) {
            if (!busy)
                busy.emplace();
            reader->Keep();
        }
    }
}

void PaneEdit::dropEvent(QDropEvent *event)
{
    // A drag within the pane takes its text out of the document first.
    KeepReadersOf(document());
    QPlainTextEdit::dropEvent(event);
}

void PaneEdit::DocumentChanged()
{
    if (putting_ || Filler().Inserting())
        return;
    Held().reset();
}
