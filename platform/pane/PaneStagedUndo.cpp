#include "PaneStagedUndo.h"

#include "platform/widgets/BusyCursor.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// The undo or redo calls of one turn of the event loop, made until this time is up; one call
// takes back one piece of the paste, a few milliseconds.
constexpr qint64 TurnNanoseconds = 12 * 1000 * 1000;

} // namespace

PaneStagedUndo::PaneStagedUndo(QPlainTextEdit &pane, std::function<void(const QString &rest)> goOn)
    : pane_(pane)
    , goOn_(std::move(goOn))
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &PaneStagedUndo::Step);
}

void PaneStagedUndo::Note(QTextDocument *document, int steps, QString rest)
{
    Follow(document);
    Paste *continued = Find(std::exchange(continued_, -1));
    if (continued && continued->document == document) {
        // The rest of a paste that a redo put in again: one paste with it.
        continued->steps += steps;
        continued->to = document->availableUndoSteps();
        continued->rest = std::move(rest);
        return;
    }
    pastes_.push_back(
        {nextId_++, document, -1, document->availableUndoSteps(), steps, true, std::move(rest)});
}

PaneStagedUndo::Paste *PaneStagedUndo::Find(int id)
{
    const auto paste = std::ranges::find(pastes_, id, &Paste::id);
    return paste == pastes_.end() ? nullptr : &*paste;
}

bool PaneStagedUndo::Start(bool redo)
{
    Finish();
    QTextDocument *document = pane_.document();
    // Qt counts its undo position in commands, of which a step has any number: a paste is known
    // by the position where it ends (for undo) or begins (for redo).
    const int at = document->availableUndoSteps();
    const auto paste = std::ranges::find_if(pastes_, [&](const Paste &each) {
        return each.document == document && each.done != redo && (redo ? each.from : each.to) == at;
    });
    if (paste == pastes_.end())
        return false;
    running_ = paste->id;
    redo_ = redo;
    left_ = paste->steps;
    // The first piece at once, as Qt's own undo would show it; the rest from the event loop.
    Step();
    return true;
}

void PaneStagedUndo::Finish()
{
    if (!Running())
        return;
    const BusyCursor busy;
    Forward(left_);
    End();
}

void PaneStagedUndo::Forget()
{
    timer_.stop();
    running_ = -1;
    continued_ = -1;
    left_ = 0;
    pastes_.clear();
}

void PaneStagedUndo::Step()
{
    QElapsedTimer clock;
    clock.start();
    do
        Forward(1);
    while (left_ > 0 && clock.nsecsElapsed() < TurnNanoseconds);
    if (left_ > 0)
        timer_.start();
    else
        End();
}

void PaneStagedUndo::Forward(int calls)
{
    for (; calls > 0 && left_ > 0; --calls, --left_)
        redo_ ? pane_.redo() : pane_.undo();
}

void PaneStagedUndo::End()
{
    timer_.stop();
    if (!Running())
        return;
    Paste *paste = Find(std::exchange(running_, -1));
    if (!paste)
        return;
    paste->done = redo_;
    if (!redo_) {
        paste->from = paste->document->availableUndoSteps();
    } else if (!paste->rest.isEmpty()) {
        // What undo stopped before it was in goes in now, as the rest of the same paste.
        continued_ = paste->id;
        goOn_(std::exchange(paste->rest, QString()));
    }
}

void PaneStagedUndo::Follow(QTextDocument *document)
{
    if (std::ranges::find(followed_, document) != followed_.end())
        return;
    followed_.push_back(document);
    // A new edit where the paste stood in the redo stack, or a cleared stack, leaves no paste
    // there.
    connect(document, &QTextDocument::redoAvailable, this, [this, document](bool available) {
        if (!available)
            DropStale(document);
    });
    connect(document, &QTextDocument::undoAvailable, this, [this, document](bool available) {
        if (!available && !document->isRedoAvailable())
            DropStale(document);
    });
    connect(document, &QObject::destroyed, this, [this, document] {
        const Paste *running = Find(running_);
        if (running && running->document == document)
            Forget();
        std::erase_if(pastes_, [&](const Paste &each) { return each.document == document; });
        std::erase(followed_, document);
    });
}

void PaneStagedUndo::DropStale(const QTextDocument *document)
{
    if (Running())
        return;
    const int at = document->availableUndoSteps();
    const bool empty = at == 0 && !document->isRedoAvailable();
    std::erase_if(pastes_, [&](const Paste &each) {
        return each.document == document && (empty || each.to > at);
    });
}
