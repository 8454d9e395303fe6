#include "PaneContent.h"

#include "PaneCompactText.h"
#include "PaneDisplayLines.h"
#include "PaneFiller.h"
#include "PaneHistory.h"
#include "PaneThresholds.h"
#include "platform/pane/PaneReader.h"
#include "platform/pane/PaneText.h"
#include "platform/widgets/BusyCursor.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

PaneContent::PaneContent(QPlainTextEdit &pane, PaneHistory &history)
    : pane_(pane)
    , history_(history)
{}

PaneContent::~PaneContent()
{
    // What is still to be read goes with the documents.
    for (const QPointer<PaneReader> &reader : readers_)
        if (reader)
            reader->Keep();
}

QString PaneContent::Text() const
{
    if (PaneText *held = Held())
        return held->Whole();
    return Read(0, pane_.document()->characterCount() - 1, true);
}

QString PaneContent::Read(int from, int to, bool whole) const
{
    // The rest of a running fill is part of the text where it is to go in: inside the part, or
    // at either end of the whole.
    const QTextDocument &document = *pane_.document();
    const int at = Filler().Position();
    if (Filling() && (whole ? from <= at && at <= to : from < at && at < to)) {
        QString text = PaneDisplayLines::Read(document, from, at, LineBreak());
        text += Filler().Rest();
        text += PaneDisplayLines::Read(document, at, to, LineBreak());
        return text;
    }
    return PaneDisplayLines::Read(document, from, to, LineBreak());
}

std::unique_ptr<PaneReader> PaneContent::ReadText() const
{
    const int end = pane_.document()->characterCount() - 1;
    // A text held as UTF-8 is decoded as far as its taker asks, not whole at once.
    if (const std::shared_ptr<PaneCompactText> compact = HeldCompact();
        compact && !Filling() && compact->Utf8Exact())
        return std::make_unique<PaneReader>(compact);
    if (Held() || Filling() || end <= PaneThresholds::PiecewiseRead)
        return std::make_unique<PaneReader>(Text());
    return std::unique_ptr<PaneReader>(Reader(0, end));
}

PaneReader *PaneContent::Reader(int from, int to) const
{
    auto *reader = new PaneReader(pane_.document(), from, to, LineBreak());
    std::erase_if(readers_, [](const QPointer<PaneReader> &kept) { return !kept; });
    // X11's selection after Select All and the clipboard after Ctrl+C read one part: once.
    for (const QPointer<PaneReader> &twin : readers_)
        if (twin->Reading() && reader->SamePart(*twin)) {
            reader->Follow(*twin);
            break;
        }
    readers_.emplace_back(reader);
    return reader;
}

void PaneContent::KeepReadersOf(const QTextDocument *document, int from) const
{
    // What still reads the document takes the rest now, before the document changes or goes;
    // a part wholly before the change reads on (the text at the end typed on after Select All
    // and a copy, say).
    const auto reads = [document, from](const QPointer<PaneReader> &reader) {
        return reader && reader->Reading() == document && !reader->ReadsBefore(from);
    };
    const BusyCursor busy(std::any_of(readers_.begin(), readers_.end(), reads));
    // Readers of the same part (X11's selection and the clipboard after Select All and a copy,
    // say) read it once and share the text.
    std::vector<const PaneReader *> done;
    for (const QPointer<PaneReader> &reader : readers_) {
        if (!reads(reader))
            continue;
        if (std::none_of(done.begin(), done.end(),
                         [&](const PaneReader *whole) { return reader->ShareFrom(*whole); })) {
            reader->Keep();
            done.push_back(reader);
        }
    }
}

PaneFiller &PaneContent::Filler() const
{
    return *history_.Current().filler;
}

bool PaneContent::Filling() const
{
    return Filler().Filling();
}

void PaneContent::FinishFill()
{
    if (!Filling())
        return;
    // Select All during a fill selected what was there; it meant the whole text.
    const bool everything = pane_.textCursor().hasSelection() && SelectsEverything();
    Filler().Finish();
    if (everything)
        pane_.selectAll();
}

PaneText *PaneContent::Held() const
{
    return history_.Current().held.get();
}

std::shared_ptr<PaneCompactText> PaneContent::HeldCompact() const
{
    return std::dynamic_pointer_cast<PaneCompactText>(history_.Current().held);
}

void PaneContent::Hold(std::shared_ptr<PaneText> text)
{
    history_.Current().held = std::move(text);
}

bool PaneContent::SelectsEverything() const
{
    // An empty pane counts: a paste into it replaces everything.
    const QTextCursor cursor = pane_.textCursor();
    return cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == pane_.document()->characterCount() - 1;
}

void PaneContent::NoteLineBreakStyle(const QString &text)
{
    // The first line break decides: CRLF, or LF for a lone line feed.
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        crlf_ = lineFeed > 0 && text.at(lineFeed - 1) == QLatin1Char('\r');
}

void PaneContent::NotePastedLineBreakStyle(const QString &text, int at)
{
    using PaneDisplayLines::Break;
    for (QTextBlock block = pane_.document()->firstBlock().next();
         block.isValid() && block.position() <= at; block = block.next()) {
        switch (PaneDisplayLines::BreakBefore(block)) {
        case Break::Style: // a break in the pane's style already
            return;
        case Break::LineFeed:
            crlf_ = false;
            return;
        case Break::CrLf:
            crlf_ = true;
            return;
        default: // a lone CR, a paragraph separator, a display break: as NoteLineBreakStyle
            break;
        }
    }
    NoteLineBreakStyle(text);
}

QString PaneContent::LineBreak() const
{
    return crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
}
