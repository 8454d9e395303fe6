#include "PaneDisplayLines.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace PaneDisplayLines {

namespace {

constexpr int BreakProperty = QTextFormat::UserProperty + 0x1c0;
// From this length on, a read copies the document's whole text once instead of each block's.
constexpr int WholeReadLength = 64 * 1024;

// Whether the document's blocks are laid out without wrapping, one line on screen each.
bool Unwrapped(const QTextCursor &cursor)
{
    return cursor.document()->defaultTextOption().wrapMode() == QTextOption::NoWrap;
}

QStringView BreakText(Break lineBreak, QStringView styleBreak)
{
    switch (lineBreak) {
    case Break::Style:
        return styleBreak;
    case Break::Display:
        return {};
    case Break::LineFeed:
        return u"\n";
    case Break::CrLf:
        return u"\r\n";
    case Break::CarriageReturn:
        return u"\r";
    case Break::Paragraph:
        return u"\u2029";
    case Break::FrameStart:
        return u"\ufdd0";
    case Break::FrameEnd:
        return u"\ufdd1";
    }
    // Reached only when the stored number matches no enumerator.
    return styleBreak;
}

// Whether a word goes on over the display break between a block and the one that continues it:
// whether the two display lines' texts, put together, have no word boundary where they meet.
bool WordGoesOn(const QTextBlock &before, const QTextBlock &after)
{
    // A word's boundaries depend on a few characters either side.
    constexpr qsizetype Around = 32;
    const QString first = before.text().right(Around);
    const QString second = after.text().left(Around);
    if (first.isEmpty() || second.isEmpty())
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, first + second);
    finder.setPosition(first.size());
    return !finder.isAtBoundary();
}

// The end of the word that starts a block's text, and the start of the one that ends it.
int FirstWordEnd(const QTextBlock &block)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, block.text());
    const qsizetype end = finder.toNextBoundary();
    return int(end < 0 ? block.length() - 1 : end);
}

int LastWordStart(const QTextBlock &block)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, block.text());
    finder.toEnd();
    return int(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
}

} // namespace

// A missing property reads as 0, which is Break::Style, so Style has to stay the first enumerator.
// The first block has no separator before it and counts as Style whatever its format holds.
Break BreakBefore(const QTextBlock &block)
{
    // A block's character format is that of the separator before it.
    return block.position() > 0 ? Break(block.charFormat().intProperty(BreakProperty))
                                : Break::Style;
}

// The validity check lets callers pass block.next() at the end of the document.
bool Continues(const QTextBlock &block)
{
    return block.isValid() && BreakBefore(block) == Break::Display;
}

QTextCharFormat Marking(Break lineBreak)
{
    QTextCharFormat format;
    if (lineBreak != Break::Style)
        format.setProperty(BreakProperty, int(lineBreak));
    return format;
}

void StartBlock(QTextCursor &cursor, Break lineBreak)
{
    cursor.insertBlock(cursor.blockFormat(), Marking(lineBreak));
}

// The length, not the returned value, tells whether a break was found, as ordinary characters also
// give Style. In "a\r\nb", index 1 gives CrLf with length 2; callers must skip both units, since
// index 2 alone would give a second break, LineFeed.
Break BreakAt(QStringView text, qsizetype at, qsizetype *length)
{
    // What QTextCursor::insertText turns into a block break.
    *length = 1;
    switch (text[at].unicode()) {
    case u'\n':
        return Break::LineFeed;
    case u'\r':
        if (at + 1 < text.size() && text[at + 1] == u'\n') {
            *length = 2;
            return Break::CrLf;
        }
        return Break::CarriageReturn;
    case 0x2029:
        return Break::Paragraph;
    case 0xfdd0:
        return Break::FrameStart;
    case 0xfdd1:
        return Break::FrameEnd;
    default:
        *length = 0;
        return Break::Style;
    }
}

QString Read(const QTextDocument &document, int from, int to, QStringView styleBreak)
{
    const QTextBlock first = document.findBlock(from);
    const int blocks = document.findBlock(to).blockNumber() - first.blockNumber();
    QString out;
    // Positions count every separator as one unit, but a break may write two. With 10 positions, 2
    // block breaks and a CRLF style this reserves 12; the minimum of 1 leaves room for blocks
    // marked CrLf in an LF-style pane.
    out.reserve(to - from + blocks * std::max<qsizetype>(styleBreak.size() - 1, 1));
    if (to - from < WholeReadLength) {
        for (QTextBlock block = first; block.isValid() && block.position() <= to;
             block = block.next()) {
            const int start = std::max(from, block.position());
            // A block's length includes its separator, which is left out here because the next
            // block writes it as its break.
            const int end = std::min(to, block.position() + block.length() - 1);
            // The separator sits one position before its block, so a block starting exactly at
            // from has its break outside the part.
            if (block.position() > from)
                out += BreakText(BreakBefore(block), styleBreak);
            if (end > start)
                out += QStringView(block.text()).mid(start - block.position(), end - start);
        }
        return out;
    }
    // A long part is read from the document's raw text, which is one copy, with a paragraph
    // separator where each block begins: far quicker than a copy of each block's text.
    // The marks are looked up once for each character format the separators use.
    const QString raw = document.toRawText();
    // Raw text indexes match document positions, so cutting at to also keeps the search from
    // finding later separators.
    const QStringView part = QStringView(raw).first(to);
    std::vector<QStringView> breaks;
    std::vector<bool> known;
    QTextBlock block = first;
    for (qsizetype at = from;;) {
        const qsizetype separator = part.indexOf(QChar::ParagraphSeparator, at);
        out += part.sliced(at, (separator < 0 ? to : separator) - at);
        if (separator < 0)
            return out;
        // Each separator found moves one block on; the two must stay in step for the right mark to
        // be read.
        block = block.next();
        const auto format = std::size_t(block.charFormatIndex());
        // The tables are indexed by the document's format index and grow to the highest one met.
        if (format >= known.size()) {
            known.resize(format + 1);
            breaks.resize(format + 1);
        }
        if (!known[format]) {
            breaks[format] = BreakText(BreakBefore(block), styleBreak);
            known[format] = true;
        }
        out += breaks[format];
        at = separator + 1;
    }
}

bool MoveOver(QTextCursor &cursor, const QKeyEvent &event)
{
    const auto mode = [&](QKeySequence::StandardKey select) {
        return event.matches(select) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    };
    if (event.matches(QKeySequence::MoveToEndOfLine) ||
        event.matches(QKeySequence::SelectEndOfLine)) {
        const auto how = mode(QKeySequence::SelectEndOfLine);
        cursor.movePosition(QTextCursor::EndOfLine, how);
        if (!Unwrapped(cursor)) {
            while (cursor.atBlockEnd() && Continues(cursor.block().next())) {
                cursor.movePosition(QTextCursor::NextBlock, how);
                cursor.movePosition(QTextCursor::EndOfLine, how);
            }
            return true;
        }
        // Each display line is one line on screen: the end of the last is found without laying
        // out those between (a movement by line would lay out every one of them).
        if (cursor.atBlockEnd() && Continues(cursor.block().next())) {
            QTextBlock last = cursor.block().next();
            while (Continues(last.next()))
                last = last.next();
            cursor.setPosition(last.position() + last.length() - 1, how);
        }
        return true;
    }
    if (event.matches(QKeySequence::MoveToStartOfLine) ||
        event.matches(QKeySequence::SelectStartOfLine)) {
        const auto how = mode(QKeySequence::SelectStartOfLine);
        cursor.movePosition(QTextCursor::StartOfLine, how);
        if (!Unwrapped(cursor)) {
            while (cursor.atBlockStart() && Continues(cursor.block())) {
                cursor.movePosition(QTextCursor::PreviousBlock, how);
                cursor.movePosition(QTextCursor::EndOfBlock, how);
                cursor.movePosition(QTextCursor::StartOfLine, how);
            }
            return true;
        }
        if (cursor.atBlockStart() && Continues(cursor.block())) {
            QTextBlock first = cursor.block().previous();
            while (Continues(first))
                first = first.previous();
            cursor.setPosition(first.position(), how);
        }
        return true;
    }
    if ((event.matches(QKeySequence::MoveToNextChar) && !cursor.hasSelection()) ||
        event.matches(QKeySequence::SelectNextChar)) {
        if (!cursor.atBlockEnd() || !Continues(cursor.block().next()))
            return false;
        cursor.movePosition(QTextCursor::NextCharacter, mode(QKeySequence::SelectNextChar), 2);
        return true;
    }
    if ((event.matches(QKeySequence::MoveToPreviousChar) && !cursor.hasSelection()) ||
        event.matches(QKeySequence::SelectPreviousChar)) {
        if (!cursor.atBlockStart() || !Continues(cursor.block()))
            return false;
        cursor.movePosition(QTextCursor::PreviousCharacter, mode(QKeySequence::SelectPreviousChar),
                            2);
        return true;
    }
    return false;
}

bool SelectWholeWord(QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return false;
    const QTextDocument &document = *cursor.document();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    // Back over display breaks while the word goes on before the one it starts in...
    for (QTextBlock block = document.findBlock(start);
         start == block.position() && Continues(block) && WordGoesOn(block.previous(), block);) {
        block = block.previous();
        start = block.position() + LastWordStart(block);
    }
    // ...and on over those after the one it ends in.
    for (QTextBlock block = document.findBlock(end); end == block.position() + block.length() - 1 &&
                                                     Continues(block.next()) &&
                                                     WordGoesOn(block, block.next());) {
        block = block.next();
        end = block.position() + FirstWordEnd(block);
    }
    if (start == cursor.selectionStart() && end == cursor.selectionEnd())
        return false;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return true;
}

bool SelectWholeLine(QTextCursor &cursor)
{
    const QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
    const int blockEnd = block.position() + block.length() - 1;
    if (!cursor.hasSelection() || cursor.selectionStart() != block.position() ||
        cursor.selectionEnd() < blockEnd)
        return false;
    QTextBlock first = block;
    while (Continues(first))
        first = first.previous();
    QTextBlock last = block;
    while (Continues(last.next()))
        last = last.next();
    // With the line break after the line where the selection had the one after the block.
    const int end =
        last.position() + last.length() - 1 + (cursor.selectionEnd() > blockEnd ? 1 : 0);
    if (first == block && last == block)
        return false;
    cursor.setPosition(first.position());
    cursor.setPosition(std::min(end, cursor.document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    return true;
}

void PaintBreaks(QPainter &painter, const QTextBlock &first, const QPointF &offset, qreal bottom)
{
    // A small arrow just after the end of the display line, on its last line as laid out.
    // The blocks lie one below the other, each as high as the document's layout makes it.
    const QString mark = QStringLiteral("\u21a9");
    QPointF top = offset;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QRectF box =
            block.document()->documentLayout()->blockBoundingRect(block).translated(top);
        if (box.top() > bottom)
            break;
        // Advanced before the continue below, or blocks without a mark would shift all later ones
        // up.
        top.ry() += box.height();
        // A layout without lines has no last line to ask for.
        if (!Continues(block.next()) || !block.layout() || block.layout()->lineCount() == 0)
            continue;
        const QTextLine line = block.layout()->lineAt(block.layout()->lineCount() - 1);
        // drawText takes the baseline, hence the ascent added to the line's top.
        const QPointF at = box.topLeft() + block.layout()->position() +
                           QPointF(line.naturalTextWidth() + 3, line.y() + line.ascent());
        painter.drawText(at, mark);
    }
}

// Starts from the cursor's column, so text already before it in the block counts towards
// MaxLength.
Inserter::Inserter(const QTextCursor &cursor)
    : column_(cursor.positionInBlock())
    , blockBreak_(BreakBefore(cursor.block()))
{}

void Inserter::Insert(QTextCursor &cursor, QStringView text)
{
    // Runs of whole short lines go in with one insertText, which gives all their separators
    // one format: a run holds only lines that end in the break of the block it starts in.
    qsizetype runStart = -1;
    // A run ends at column 0 of a block with the same mark it began in, so column_ and blockBreak_
    // need no update. In an LF block, "a\nb\nc" goes in as one run "a\nb\n", then "c" through
    // InsertLine.
    const auto flushRun = [&](qsizetype end) {
        if (runStart >= 0)
            cursor.insertText(text.sliced(runStart, end - runStart).toString(),
                              Marking(blockBreak_));
        runStart = -1;
    };
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        qsizetype end = at;
        qsizetype breakLength = 0;
        Break lineBreak = Break::Style;
        for (; end < size; ++end) {
            lineBreak = BreakAt(text, end, &breakLength);
            if (breakLength > 0)
                break;
        }
        // Column 0 makes the line's own length the whole block's length; a line of exactly
        // MaxLength still fits.
        if (breakLength > 0 && column_ == 0 && lineBreak == blockBreak_ && end - at <= MaxLength) {
            if (runStart < 0)
                runStart = at;
            at = end + breakLength;
            continue;
        }
        // The pending run precedes this line in the text, so it has to go in first.
        flushRun(at);
        InsertLine(cursor, text.sliced(at, end - at));
        if (breakLength > 0) {
            StartBlock(cursor, lineBreak);
            column_ = 0;
            blockBreak_ = lineBreak;
        }
        at = end + breakLength;
    }
    // Text that ends in a break can leave a run still waiting.
    flushRun(size);
}

// Fills the current block up to MaxLength, then opens display blocks for the rest. At column 1000,
// a line of 1500 units puts in 24, then 1024, then 452, and column_ ends at 452.
void Inserter::InsertLine(QTextCursor &cursor, QStringView line)
{
    while (column_ + line.size() > MaxLength) {
        // The block may already be longer than MaxLength; then nothing is taken and a display
        // block starts at once.
        qsizetype take = std::max<qsizetype>(MaxLength - column_, 0);
        // A display break never splits a surrogate pair.
        if (take > 0 && line[take - 1].isHighSurrogate() && line[take].isLowSurrogate())
            --take;
        if (take > 0)
            cursor.insertText(line.first(take).toString());
        StartBlock(cursor, Break::Display);
        column_ = 0;
        blockBreak_ = Break::Display;
        line = line.sliced(take);
    }
    if (!line.isEmpty()) {
        cursor.insertText(line.toString());
        column_ += line.size();
    }
}

} // namespace PaneDisplayLines
