#include "PaneHistory.h"

#include "PaneAccessibility.h"
#include "PaneFiller.h"
#include "platform/widgets/BusyCursor.h"

#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The versions that undo can go back to hold at most about this many characters between them
// (a document takes several times its text's memory); the oldest go first, the last one stays.
constexpr qsizetype KeptCharacters = 64 * 1024 * 1024;
// The time a turn of the event loop spends making the blocks of the versions not shown ready.
constexpr qint64 WarmNanoseconds = 4 * 1000 * 1000;
// Showing a version with more blocks than this still without a text layout takes long enough for
// the busy cursor (docs/design/pane.md).
constexpr int ColdBlocks = 64 * 1024;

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
{
    warming_.setInterval(0);
    connect(&warming_, &QTimer::timeout, this, &PaneHistory::Warm);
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
    current_->warmBlocks = 0;
    shelf.push_back(std::move(current_));
    current_ = std::move(version);

    QTextDocument *document = current_->document;
    const BusyCursor busy(document->blockCount() - current_->warmBlocks > ColdBlocks);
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
    warming_.start();
    emit Switched();
}

void PaneHistory::Warm()
{
    // A pane shown another document lays out every block of it anew, making each block's text
    // layout first where it has none yet: on a large text that takes far longer than the rest
    // of the switch. The versions that undo and redo can show get their layouts made here, from
    // the event loop, the next ones first; they do not change while they are not shown. The
    // version shown is left alone: most large texts are never shown again after another, and
    // the layouts take more memory than the text itself.
    QElapsedTimer clock;
    clock.start();
    std::vector<Version *> versions;
    for (auto version = earlier_.rbegin(); version != earlier_.rend(); ++version)
        versions.push_back(version->get());
    for (auto version = later_.rbegin(); version != later_.rend(); ++version)
        versions.push_back(version->get());
    int steps = 0;
    for (Version *version : versions) {
        QTextBlock block = version->document->findBlockByNumber(version->warmBlocks);
        for (; block.isValid(); block = block.next()) {
            block.layout();
            ++version->warmBlocks;
            if (++steps % 1024 == 0 && clock.nsecsElapsed() > WarmNanoseconds)
                return;
        }
    }
    warming_.stop();
}
