#pragma once

#include <QStringView>
#include <QTextBlockFormat>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// How a text pane shows lines too long to repaint quickly: each is broken into display lines
// of at most MaxLength code units, every display line after the first a block of its own whose
// block format marks it as continuing the line before. The marks are part of the block formats,
// so undo and redo keep them; reading the document joins marked blocks to their predecessor.
namespace DisplayLines {

// Long enough that ordinary lines are never broken, short enough that laying out and painting
// one display line stays well under a millisecond.
constexpr qsizetype MaxLength = 1024;

// Whether the block continues the line of the block before it.
bool Continues(const QTextBlock &block);

// The format for a block that starts a line of its own (format without the mark).
QTextBlockFormat LineStart(QTextBlockFormat format);

// The document's text from position from to position to, a line break between blocks that
// are separate lines and nothing between display lines of one line.
QString Read(const QTextDocument &document, int from, int to, QStringView lineBreak);

// Inserts text at a cursor, piece by piece: each line break of the text (CRLF, LF, CR or a
// paragraph separator) starts a block that is a line of its own, and a line that grows past
// MaxLength continues in marked blocks. Pieces may be cut anywhere but inside a CRLF or a
// surrogate pair.
class Inserter
{
public:
    // Continues the block that the cursor is in.
    explicit Inserter(const QTextCursor &cursor);

    void Insert(QTextCursor &cursor, QStringView text);

private:
    void InsertLine(QTextCursor &cursor, QStringView line);

    qsizetype column_ = 0;
    bool continuing_ = false;
    QTextBlockFormat lineStart_;
    QTextBlockFormat continuation_;
};

} // namespace DisplayLines
