#include "platform/pane/PaneEdit.h"

#include "PaneAccessibility.h"
#include "PaneCompactText.h"
#include "PaneContent.h"
#include "PaneCopy.h"
#include "PaneDisplayLines.h"
#include "PaneFillEnd.h"
#include "PaneFiller.h"
#include "PaneHistory.h"
#include "PaneMenu.h"
#include "PaneSelection.h"
#include "PaneThresholds.h"
#include "PaneTypingKeys.h"
#include "PaneUndo.h"
#include "PaneWholeText.h"
#include "platform/desktop/PastedText.h"
#include "platform/pane/PaneReader.h"
#include "platform/pane/PaneText.h"
#include "platform/widgets/BusyCursor.h"

#include <algorithm>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

namespace {

// The clipboard's copies of a text the pane held whole share its UTF-8 form once it is made,
// instead of the text as it was.
void ShareCompact(const PaneText *was, const std::shared_ptr<PaneCompactText> &compact)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        // The pane made it: it may change it.
        auto *copy = qobject_cast<PaneCopy *>(const_cast<QMimeData *>(clipboard->mimeData(mode)));
        if (copy)
            copy->Compacted(was, compact);
    }
}

} // namespace

PaneEdit::PaneEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , history_(std::make_unique<PaneHistory>(this))
    , content_(std::make_unique<PaneContent>(*this, *history_))
    , undo_(std::make_unique<PaneUndo>(*this, *history_, *content_))
    , fillEnd_(std::make_unique<PaneFillEnd>(*this, *content_))
    , selection_(
          std::make_unique<PaneSelection>(*this, [this] { return createMimeDataFromSelection(); }))
{
    InstallPaneAccessibility();
    // Keep the selection as visible when the focus is elsewhere as when it is here.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    // Each paragraph aligned by its own direction: Arabic or Hebrew at the right edge, Latin at
    // the left, whatever the window's direction. A plain-text layout aligns justified text that
    // runs right to left at the right, and justifies no line that ends its paragraph, which
    // every line does here (no wrapping); the later versions' documents take this option too.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignJustify);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    document()->setDefaultTextOption(option);

    // Each version's document and fill speak for the pane while it is the one shown.
    const auto follow = [this](PaneHistory::Version &version) {
        const auto shown = [this, at = &version] {
            return &history_->Current() == at;
        };
        connect(version.document, &QTextDocument::contentsChanged, this, [this, shown] {
            if (shown())
                DocumentChanged();
        });
        // A new edit of the user's: what redo would have shown is gone.
        connect(version.document, &QTextDocument::undoCommandAdded, this, [this, shown] {
            if (shown())
                history_->DropLater();
        });
        PaneFiller *filler = version.filler.get();
        connect(filler, &PaneFiller::FillingChanged, this,
                [this, shown, filler, at = &version](bool filling) {
                    // The document holds the text now: the copy kept beside it, for a quick read
                    // and copy, can be the smaller one.
                    if (!filling && !filler->Filling())
                        PaneCompactText::Replace(
                            at->held, filler,
                            [was = at->held.get()](std::shared_ptr<PaneCompactText> compact) {
                                ShareCompact(was, compact);
                            });
                    if (!filling && Pasting(filler)) {
                        // The paste is in: the caret after it shows, as after any paste.
                        std::erase(pastes_, filler);
                        if (shown())
                            ensureCursorVisible();
                    }
                    if (shown())
                        emit FillingChanged(filling);
                });
        connect(filler, &PaneFiller::Progressed, this,
                [this, shown](qsizetype done, qsizetype total, qsizetype characters) {
                    if (shown())
                        emit FillProgressed(done, total, characters);
                });
        // The caret after a paste that a fill puts in, unless the user put it elsewhere meanwhile
        // (else it stands where the fill goes on).
        connect(filler, &PaneFiller::CaretPlaced, this, [this, shown, at = &version](int position) {
            if (!shown()) {
                if (at->anchor == at->position && at->position == at->filler->Position())
                    at->anchor = at->position = position;
                return;
            }
            QTextCursor cursor = textCursor();
            if (cursor.hasSelection() || cursor.position() != content_->Filler().Position())
                return;
            cursor.setPosition(position);
            setTextCursor(cursor);
        });
        connect(filler, &PaneFiller::PieceInserted, this, [this, shown](int position) {
            if (shown())
                RepaintFrom(position);
        });
        fillEnd_->Watch(*filler, shown);
        // A paste that went in in stages is undone and redone in stages too.
        connect(filler, &PaneFiller::UndoSteps, this,
                [this, document = version.document](int steps) {
                    undo_->NoteStagedPaste(document, steps);
                });
    };
    follow(history_->Current());
    connect(history_.get(), &PaneHistory::Made, this, follow);
    connect(history_.get(), &PaneHistory::Dropping, this,
            [this](const QTextDocument *document) { content_->KeepReadersOf(document); });
    connect(history_.get(), &PaneHistory::Switched, this, [this] {
        emit FillingChanged(Filling());
        viewport()->update();
    });
}

// What is still to be read goes with the documents (~PaneContent), before the history drops them.
PaneEdit::~PaneEdit() = default;

QString PaneEdit::Text() const
{
    // An undo or redo going on in pieces is over before anything reads the pane.
    undo_->FinishStaged();
    return content_->Text();
}

std::unique_ptr<PaneReader> PaneEdit::ReadText() const
{
    undo_->FinishStaged();
    return content_->ReadText();
}

void PaneEdit::SetText(const QString &text)
{
    SetText(std::make_shared<PaneWholeText>(text));
    content_->NoteLineBreakStyle(text);
}

void PaneEdit::SetText(std::shared_ptr<PaneText> text)
{
    content_->KeepReadersOf(document());
    putting_ = true;
    pastes_.clear();
    // Clears the document, the undo history and the scroll position.
    undo_->Forget();
    {
        const PaneReplacement replacement(this, document()->characterCount() - 1);
        setPlainText(QString());
    }
    content_->Filler().Start(text);
    setTextCursor(QTextCursor(document()));
    putting_ = false;
    content_->Hold(std::move(text));
}

bool PaneEdit::UsesCrlf() const
{
    return content_->UsesCrlf();
}

void PaneEdit::SetUsesCrlf(bool crlf)
{
    content_->SetUsesCrlf(crlf);
}

bool PaneEdit::Filling() const
{
    return content_->Filling();
}

void PaneEdit::Undo()
{
    undo_->Undo();
}

void PaneEdit::Redo()
{
    undo_->Redo();
}

bool PaneEdit::CanUndo() const
{
    return undo_->CanUndo();
}

bool PaneEdit::CanRedo() const
{
    return undo_->CanRedo();
}

bool PaneEdit::Undoing() const
{
    return undo_->Staged();
}

QMimeData *PaneEdit::createMimeDataFromSelection() const
{
    undo_->FinishStaged();
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const bool everything = content_->SelectsEverything();
    if (to - from > PaneThresholds::PiecewiseRead && !Filling() &&
        !(everything && content_->Held())) {
        // A large part is read from the event loop, or when it is asked for.
        return new PaneCopy(content_->Reader(from, to));
    }
    // Everything is the whole text put in, also where little of it has gone in yet.
    PaneText *held = everything ? content_->Held() : nullptr;
    if (held && content_->HeldCompact())
        return new PaneCopy(content_->HeldCompact());
    // Shared, and then its UTF-8 form once the pane holds that (ShareCompact).
    if (held && held->Complete() && held->SizeHint() > PaneThresholds::PiecewiseRead && !Filling())
        return new PaneCopy(history_->Current().held);
    auto *data = new QMimeData;
    const BusyCursor busy((held ? held->SizeHint() : to - from) > PaneThresholds::BusyLength);
    data->setText(everything ? Text() : content_->Read(from, to, false));
    return data;
}

void PaneEdit::insertFromMimeData(const QMimeData *source)
{
    undo_->FinishStaged();
    if (!source) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text;
    {
        // Text from another program arrives here, in one blocking transfer.
        const BusyCursor busy;
        text = PastedText(*source);
    }
    if (text.isEmpty()) {
        if (!source->hasText())
            QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const bool replacesEverything = content_->SelectsEverything();
    // The style of the text as the user sees it: the first line break of the whole text.
    content_->NotePastedLineBreakStyle(text,
                                       replacesEverything ? 0 : textCursor().selectionStart());
    if (undo_->Branches(text.size())) {
        undo_->Branch();
        auto whole = std::make_shared<PaneWholeText>(std::move(text));
        if (whole->SizeHint() > PaneThresholds::StagedInsert) {
            content_->Filler().Start(whole, textCursor().position());
            StartedPaste();
        } else {
            // The text is the first edit of the new version; undo takes it back with it.
            QTextCursor cursor = textCursor();
            cursor.beginEditBlock();
            PaneDisplayLines::Inserter(cursor).Insert(cursor, whole->Made());
            cursor.endEditBlock();
            setTextCursor(cursor);
            undo_->JoinEdits();
        }
        if (replacesEverything)
            content_->Hold(whole);
        ensureCursorVisible();
        return;
    }
    if (undo_->Splices(text.size())) {
        // A version of its own, filled anew: undo and redo switch instead of replaying the
        // paste block by block, and a fill still running goes on in the version before, which
        // stays as it is (what reads it reads on).
        undo_->Splice(text);
        StartedPaste();
        ensureCursorVisible();
        return;
    }
    PrepareEdit(textCursor().selectionStart());
    QTextCursor cursor = textCursor();
    if (text.size() > PaneThresholds::StagedInsert) {
        // A large text goes in where the user put it in stages, as one edit to undo. A fill
        // still running goes in whole first: there is one at a time.
        if (Filling()) {
            const BusyCursor busy;
            content_->FinishFill();
            cursor = textCursor();
        }
        content_->Hold(nullptr);
        const bool removes = cursor.hasSelection();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.endEditBlock();
        setTextCursor(cursor);
        content_->Filler().StartAt(cursor.position(),
                                   std::make_shared<PaneWholeText>(std::move(text)), removes);
        StartedPaste();
        return;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    PaneDisplayLines::Inserter(cursor).Insert(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    if (replacesEverything)
        content_->Hold(std::make_shared<PaneWholeText>(text));
}

void PaneEdit::keyPressEvent(QKeyEvent *event)
{
    if (PaneTypingKeys::IsAltChord(*event)) {
        // Alt with a letter is a command; one that is no shortcut types nothing.
        event->ignore();
        return;
    }
    // Any key acts on the pane as an undo or redo going on in pieces leaves it.
    undo_->FinishStaged();
    if (fillEnd_->Key(*event))
        return;
    if (!isReadOnly() && event == QKeySequence::Undo) {
        Undo();
        return;
    }
    if (!isReadOnly() && event == QKeySequence::Redo) {
        Redo();
        return;
    }
    if (!isReadOnly() && event == QKeySequence::Cut && textCursor().hasSelection()) {
        // The copy takes what it cuts before the cut: Qt's would read it after.
        DeleteSelection(true);
        return;
    }
    if (PaneTypingKeys::Edits(*event) && !isReadOnly() && event != QKeySequence::Paste &&
        textCursor().hasSelection() && undo_->Branches(0)) {
        if (event == QKeySequence::Cut || event == QKeySequence::Delete ||
            event == QKeySequence::DeleteStartOfWord || event == QKeySequence::DeleteEndOfWord ||
            PaneTypingKeys::IsBackspace(*event)) {
            DeleteSelection(event == QKeySequence::Cut);
            return;
        }
        // Anything typed over the selection is the first edit of a version of its own.
        undo_->Branch();
        EditKey(event);
        undo_->JoinEdits();
        return;
    }
    // A paste is prepared for where it arrives (insertFromMimeData).
    if (PaneTypingKeys::Edits(*event) && event != QKeySequence::Paste)
        PrepareEdit(PaneTypingKeys::EditFrom(*event, textCursor()));
    EditKey(event);
}

void PaneEdit::EditKey(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    if (event == QKeySequence::InsertParagraphSeparator ||
        event == QKeySequence::InsertLineSeparator) {
        // A line break the user types starts a line of its own, also inside a display line,
        // and is written in the pane's style.
        PaneDisplayLines::StartBlock(cursor, UsesCrlf() ? PaneDisplayLines::Break::CrLf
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
    QTextCursor moved = textCursor();
    if (PaneDisplayLines::MoveOver(moved, *event)) {
        setTextCursor(moved);
        ensureCursorVisible();
        selection_->Share();
        return;
    }
    // Edits of a large selection take a while on a large text.
    const BusyCursor busy(cursor.selectionEnd() - cursor.selectionStart() >
                              PaneThresholds::BusyLength &&
                          PaneTypingKeys::Edits(*event));
    QPlainTextEdit::keyPressEvent(event);
}

void PaneEdit::mousePressEvent(QMouseEvent *event)
{
    undo_->FinishStaged();
    if (fillEnd_->Press(*event)) {
        selection_->Share();
        return;
    }
    const QTextCursor before = textCursor();
    QPlainTextEdit::mousePressEvent(event);
    selection_->Pressed(*event, before);
}

void PaneEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    selection_->DoubleClicked();
}

void PaneEdit::inputMethodEvent(QInputMethodEvent *event)
{
    undo_->FinishStaged();
    if (!event->commitString().isEmpty()) {
        if (textCursor().hasSelection() && undo_->Branches(event->commitString().size())) {
            undo_->Branch();
            QPlainTextEdit::inputMethodEvent(event);
            undo_->JoinEdits();
            return;
        }
        PrepareEdit(event->replacementLength() == 0 ? textCursor().selectionStart() : 0);
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void PaneEdit::DeleteSelection(bool cut)
{
    if (cut)
        copy();
    if (undo_->Branches(0)) {
        // What is left is a version of its own.
        undo_->Branch();
        ensureCursorVisible();
        return;
    }
    PrepareEdit(textCursor().selectionStart());
    QTextCursor cursor = textCursor();
    const BusyCursor busy(cursor.selectionEnd() - cursor.selectionStart() >
                          PaneThresholds::BusyLength);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void PaneEdit::PrepareEdit(int from)
{
    // From is the first position the edit can change.
    content_->KeepReadersOf(document(), from);
    history_->DropLater();
    // An edit of everything there is replaces what is still to come too; any other edit goes
    // in where the user makes it, and the fill goes on around it.
    if (Filling() && textCursor().hasSelection() && content_->SelectsEverything())
        content_->Filler().Stop();
    // The user's edit during a paste is an undo step of its own after the paste, which goes in
    // whole first (as for undo): Qt's undo steps go back in the order they were made. What the
    // user types after the edge of a paste into the empty pane stays after it, and becomes its
    // own step when the paste is in (PaneFiller::KeepsTail): that paste goes on.
    if (Filling() && (Pasting(&content_->Filler()) || content_->Filler().Undoable()) &&
        !fillEnd_->EditsTheEnd(from)) {
        const BusyCursor busy;
        content_->FinishFill();
    }
}

bool PaneEdit::Pasting(const PaneFiller *filler) const
{
    return std::ranges::find(pastes_, filler) != pastes_.end();
}

void PaneEdit::StartedPaste()
{
    if (Filling() && !Pasting(&content_->Filler()))
        pastes_.push_back(&content_->Filler());
}

void PaneEdit::DocumentChanged()
{
    if (putting_ || content_->Filler().Inserting())
        return;
    content_->Hold(nullptr);
}

void PaneEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's Cut, Delete and Select All act on the whole text.
    undo_->FinishStaged();
    content_->FinishFill();
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    // Its undo and redo are the pane's, and so are its cut and delete of a large selection.
    const bool editable = !isReadOnly();
    PaneMenu::Replace(*menu, "edit-undo", editable && CanUndo(), [this] { Undo(); });
    PaneMenu::Replace(*menu, "edit-redo", editable && CanRedo(), [this] { Redo(); });
    const bool selection = editable && textCursor().hasSelection();
    PaneMenu::Replace(*menu, "edit-cut", selection, [this] { DeleteSelection(true); });
    PaneMenu::Replace(*menu, "edit-delete", selection, [this] { DeleteSelection(false); });
    menu->exec(event->globalPos());
}

void PaneEdit::dropEvent(QDropEvent *event)
{
    // A drag within the pane takes its text out of the document first.
    undo_->FinishStaged();
    content_->KeepReadersOf(document());
    QPlainTextEdit::dropEvent(event);
}

void PaneEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // The marks of the display breaks, quiet beside the text.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    PaneDisplayLines::PaintBreaks(painter, firstVisibleBlock(), contentOffset(),
                                  viewport()->height());
}

void PaneEdit::RepaintFrom(int position)
{
    const QTextBlock last = cursorForPosition(viewport()->rect().bottomRight()).block();
    if (position <= last.position() + last.length())
        viewport()->update();
}
