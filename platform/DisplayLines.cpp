/*
 * Breaks long lines over several document blocks and joins them again when reading. A boolean
 * property in the block format links the two sides: Inserter sets it on each block that carries a
 * line on, and Read writes no line break before such a block. Inserter keeps its column and
 * continuation state between calls, so the pieces of a text must go through one Inserter in order,
 * each where the last ended.
 */
#include "platform/DisplayLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace DisplayLines {

namespace {

constexpr int ContinuationProperty = QTextFormat::UserProperty + 0x1c0;

// What QTextCursor::insertText turns into a block break.
bool IsBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2029 || u == 0xfdd0 || u == 0xfdd1;
}

} // namespace

bool Continues(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(ContinuationProperty);
}

QTextBlockFormat LineStart(QTextBlockFormat format)
{
    format.clearProperty(ContinuationProperty);
    return format;
}

QString Read(const QTextDocument &document, int from, int to, QStringView lineBreak)
{
    QString out;
    // Positions already count one unit per block boundary, so only the rest of a longer break is
    // added.
    out.reserve(to - from + (document.blockCount() * (lineBreak.size() - 1)));
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        // A break belongs to the block it opens. With blocks "ab" and "cd" at positions 0 and 3,
        // reading 1 to 4 gives "b", the break, then "c"; reading from 3 gives no leading break.
        if (block.position() > from && !Continues(block))
            out += lineBreak;
        if (end > start)
            out += QStringView(block.text()).mid(start - block.position(), end - start);
    }
    return out;
}

Inserter::Inserter(const QTextCursor &cursor)
    : column_(cursor.positionInBlock())
    , continuing_(Continues(cursor.block()))
    , lineStart_(LineStart(cursor.blockFormat()))
    , continuation_(lineStart_)
{
    continuation_.setProperty(ContinuationProperty, true);
}

void Inserter::Insert(QTextCursor &cursor, QStringView text)
{
    // Runs of whole short lines go in with one insertText, which makes their blocks in the
    // format of the block it starts in: only ever a line-start block.
    qsizetype runStart = -1;
    const auto flushRun = [&](qsizetype end) {
        if (runStart >= 0)
            cursor.insertText(text.sliced(runStart, end - runStart).toString());
        runStart = -1;
    };
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        qsizetype end = at;
        while (end < size && !IsBreak(text[end]))
            ++end;
        qsizetype breakLength = 0;
        if (end < size)
            breakLength = text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1;
        // A marked block must not start a run, because insertText would copy its mark to every
        // line that follows. Each run ends with a break, so column_ and continuing_ stay right
        // without an update.
        if (breakLength > 0 && column_ == 0 && !continuing_ && end - at <= MaxLength) {
            if (runStart < 0)
                runStart = at;
            at = end + breakLength;
            continue;
        }
        flushRun(at);
        InsertLine(cursor, text.sliced(at, end - at));
        if (breakLength > 0) {
            cursor.insertBlock(lineStart_);
            column_ = 0;
            continuing_ = false;
        }
        at = end + breakLength;
    }
    flushRun(size);
}

void Inserter::InsertLine(QTextCursor &cursor, QStringView line)
{
    while (column_ + line.size() > MaxLength) {
        // At column 1000, a line of 2500 units is cut into 24, 1024, 1024 and 428. A block already
        // full gives 0, which only opens the next block.
        qsizetype take = std::max<qsizetype>(MaxLength - column_, 0);
        // A display break never splits a surrogate pair.
        if (take > 0 && line[take - 1].isHighSurrogate() && line[take].isLowSurrogate())
            --take;
        if (take > 0)
            cursor.insertText(line.first(take).toString());
        cursor.insertBlock(continuation_);
        column_ = 0;
        continuing_ = true;
        line = line.sliced(take);
    }
    if (!line.isEmpty()) {
        cursor.insertText(line.toString());
        column_ += line.size();
    }
}

} // namespace DisplayLines
