#pragma once

#include <QStringView>
#include <QTextCharFormat>

class QKeyEvent;
class QPainter;
class QPointF;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// How a text pane keeps its text in blocks. The paragraph separator before every block after the
// first is marked, in its character format, with the break that the text has there: the line
// break it came with (LF, CRLF, a lone CR, U+2029, or one of the two characters that Qt also
// takes as block breaks), or a display break. A line too long to repaint quickly is shown broken
// into display lines of at most MaxLength code units, each after the first a block of its own
// that continues the line before it, with no character between them. A mark lives and dies with
// its separator: undo and redo keep it, and when blocks merge, the separator that stays keeps
// its mark. Reading the document writes each line's own break back.
namespace PaneDisplayLines {

// Long enough that ordinary lines are never broken, short enough that laying out and painting
// one display line stays well under a millisecond.
constexpr qsizetype MaxLength = 1024;

// What stands between a block and the block before it.
enum class Break {
    Style,          // a line break in the pane's style (a block with no mark)
    Display,        // none: the block continues the line before it
    LineFeed,       // LF
    CrLf,           // CR LF
    CarriageReturn, // a lone CR
    Paragraph,      // U+2029
    FrameStart,     // U+FDD0
    FrameEnd,       // U+FDD1
};

Break BreakBefore(const QTextBlock &block);
// Whether the block continues the line of the block before it.
bool Continues(const QTextBlock &block);

// The character format of a paragraph separator that stands for the given break.
QTextCharFormat Marking(Break lineBreak);
// Starts a new block at the cursor, after the given break.
void StartBlock(QTextCursor &cursor, Break lineBreak);

// The line break that starts at text[at], and its length in code units (0 for none).
Break BreakAt(QStringView text, qsizetype at, qsizetype *length);

// The document's text from position from to position to: each line's own break between
// blocks that are separate lines (styleBreak for an unmarked block) and nothing between
// display lines of one line.
QString Read(const QTextDocument &document, int from, int to, QStringView styleBreak);

// Moves the cursor for a key that moves over lines, where display lines are no lines of the
// text: Home and End go to the start and end of the line they belong to, and an arrow key steps
// over a display break as over nothing. Returns false, leaving the cursor alone, for any other
// key and where nothing of the kind is in the way.
bool MoveOver(QTextCursor &cursor, const QKeyEvent &event);

// Widens a selection that a double-click made (a word, as Qt finds it in the block) over the
// display breaks that cut its word, and one that a triple-click made (a block, with the line
// break after it where there is one) to the whole line that the block is part of. Returns
// whether the selection changed.
bool SelectWholeWord(QTextCursor &cursor);
bool SelectWholeLine(QTextCursor &cursor);

// Paints a small mark after each display line that the next one continues, with the painter's
// pen: from the block first, whose top left is at offset, down to bottom.
void PaintBreaks(QPainter &painter, const QTextBlock &first, const QPointF &offset, qreal bottom);

// Inserts text at a cursor, piece by piece: each line break of the text starts a block marked
// with that break, and a line that grows past MaxLength continues in display blocks. Pieces may
// be cut anywhere but inside a CRLF or a surrogate pair.
class Inserter
{
public:
    // Continues the block that the cursor is in.
    explicit Inserter(const QTextCursor &cursor);

    void Insert(QTextCursor &cursor, QStringView text);

private:
    void InsertLine(QTextCursor &cursor, QStringView line);

    qsizetype column_ = 0;
    Break blockBreak_ = Break::Style; // the mark of the block the cursor is in
};

} // namespace PaneDisplayLines
