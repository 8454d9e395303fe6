#include "PaneHistory.h"

#include "PaneAccessibility.h"
#include "PaneFiller.h"
#include "platform/widgets/BusyCursor.h"

#include <QEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

namespace {

// The versions that undo can go back to hold at most about this many characters between them
// (a document takes several times its text's memory); the oldest go first, the last one stays.
constexpr qsizetype KeptCharacters = 64 * 1024 * 1024;
// Laying out a document of more blocks than this anew for another width takes long enough for
// the busy cursor (docs/design/pane.md).
constexpr int ColdBlocks = 64 * 1024;
// A document of at most this many blocks is quick to give its layout to the keeper again.
constexpr int KeptAgainBlocks = 4096;

} // namespace

PaneHistory::Version::Version(QTextDocument *document, QObject *owner)
    : document(document)
    , filler(std::make_unique<PaneFiller>(document))
{
    // The pane deletes a document that its text control owns when it is shown another one.
    document->setParent(owner);
}

PaneHistory::Version::~Version() = default;

PaneHistory::PaneHistory(QPlainTextEdit *pane)
    : pane_(pane)
    , current_(std::make_unique<Version>(pane->document(), pane))
    , keeper_(std::make_unique<QPlainTextEdit>())
{
    keeper_->setLineWrapMode(pane->lineWrapMode());
    keeper_->setWordWrapMode(pane->wordWrapMode());
    current_->width = pane->viewport()->width();
    LayOut(pane->document(), current_->width, true);
    pane->viewport()->installEventFilter(this);
}

PaneHistory::~PaneHistory()
{
    // The document shown stays with the pane; the others go now.
    for (auto *versions : {&earlier_, &later_})
        for (const auto &version : *versions)
            delete version->document;
}

PaneHistory::Version &PaneHistory::Branch()
{
    const QTextDocument *shown = pane_->document();
    auto *document = new QTextDocument;
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(shown->defaultFont());
    document->setDefaultTextOption(shown->defaultTextOption());
    document->setDocumentMargin(shown->documentMargin());
    document->setDefaultCursorMoveStyle(shown->defaultCursorMoveStyle());
    auto version = std::make_unique<Version>(document, pane_);
    version->width = pane_->viewport()->width();
    LayOut(document, version->width, true);
    emit Made(*version);
    // The edit that branches off is a new one: what was undone before it is gone.
    DropLater();
    current_->document->clearUndoRedoStacks(QTextDocument::RedoStack);
    Show(std::move(version), earlier_);
    qsizetype kept = 0;
    for (auto older = earlier_.rbegin(); older != earlier_.rend(); ++older) {
        kept += (*older)->document->characterCount();
        if (kept > KeptCharacters && older != earlier_.rbegin()) {
            const auto first = earlier_.begin();
            const auto last = older.base();
            for (auto dropped = first; dropped != last; ++dropped)
                Drop(**dropped);
            earlier_.erase(first, last);
            break;
        }
    }
    return *current_;
}

void PaneHistory::Undo()
{
    ShowNext(earlier_, later_);
}

void PaneHistory::Redo()
{
    ShowNext(later_, earlier_);
}

void PaneHistory::ShowNext(std::vector<std::unique_ptr<Version>> &from,
                           std::vector<std::unique_ptr<Version>> &shelf)
{
    if (from.empty())
        return;
    std::unique_ptr<Version> version = std::move(from.back());
    from.pop_back();
    Show(std::move(version), shelf);
}

void PaneHistory::DropLater()
{
    for (const auto &version : later_)
        Drop(*version);
    later_.clear();
}

void PaneHistory::DropOthers()
{
    DropLater();
    for (const auto &version : earlier_)
        Drop(*version);
    earlier_.clear();
}

void PaneHistory::Drop(Version &version)
{
    emit Dropping(version.document);
    delete version.document;
}

void PaneHistory::Show(std::unique_ptr<Version> version,
                       std::vector<std::unique_ptr<Version>> &shelf)
{
    // The version shown so far keeps where the user was in it, and holds its fill.
    const QTextCursor cursor = pane_->textCursor();
    current_->anchor = cursor.anchor();
    current_->position = cursor.position();
    current_->horizontal = pane_->horizontalScrollBar()->value();
    current_->vertical = pane_->verticalScrollBar()->value();
    current_->filler->Pause(true);
    shelf.push_back(std::move(current_));
    current_ = std::move(version);

    QTextDocument *document = current_->document;
    const int width = pane_->viewport()->width();
    if (current_->width != width) {
        // Laid out for another width while it was not shown: anew, as Qt lays out a document on
        // each change of width.
        const BusyCursor busy(document->blockCount() > ColdBlocks);
        LayOut(document, width, false);
        current_->width = width;
    }
    {
        const PaneReplacement replacement(pane_, pane_->document()->characterCount() - 1);
        pane_->setDocument(document);
    }
    const int end = document->characterCount() - 1;
    QTextCursor restored(document);
    restored.setPosition(std::min(current_->anchor, end));
    restored.setPosition(std::min(current_->position, end), QTextCursor::KeepAnchor);
    pane_->setTextCursor(restored);
    pane_->horizontalScrollBar()->setValue(current_->horizontal);
    pane_->verticalScrollBar()->setValue(current_->vertical);
    current_->filler->Pause(false);
    emit Switched();
}

void PaneHistory::LayOut(QTextDocument *document, int width, bool takeOver)
{
    // A QPlainTextEdit shown a document lays out every block of it anew, giving each block a text
    // layout of its own (about 260 bytes, and a microsecond) -- unless the document's layout
    // belongs to another edit and is already as wide as its viewport. So every version's layout
    // belongs to the keeper, a hidden edit, from when the document is empty, and is laid out anew
    // only where the pane's width changes. A version shown again then shows at once, and only the
    // blocks painted get text layouts. The keeper takes a layout over that it laid out for a
    // smaller width than the edit it belongs to.
    const QTextOption option = document->defaultTextOption();
    QWidget *viewport = keeper_->viewport();
    if (takeOver) {
        viewport->resize(QWIDGETSIZE_MAX, 1);
        keeper_->setDocument(document);
        keeper_->setDocument(nullptr);
    }
    viewport->resize(width, 1);
    keeper_->setDocument(document);
    keeper_->setDocument(nullptr);
    document->setDefaultTextOption(option);
}

bool PaneHistory::eventFilter(QObject *watched, QEvent *event)
{
    // A new width lays the document shown out anew, as the pane itself would (it does not, as the
    // layout is the keeper's). A small one is taken over again, in case the pane took it over
    // (a width it saw first, as it was shown).
    if (watched == pane_->viewport() && event->type() == QEvent::Resize) {
        QTextDocument *document = pane_->document();
        const int width = pane_->viewport()->width();
        if (document->blockCount() <= KeptAgainBlocks)
            LayOut(document, width, true);
        else if (current_->width != width)
            LayOut(document, width, false);
        current_->width = width;
    }
    return QObject::eventFilter(watched, event);
}
