#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class PaneCompactText;
class PaneFiller;
class PaneHistory;
class PaneReader;
class PaneText;

class QPlainTextEdit;
class QTextDocument;

// What a pane's text is: the document of the version shown, with the rest of its running fill
// where that is to go in, or the text last put in while the user has not edited it; written
// with each line's own break, and a typed one in the pane's line-break style. Reads it whole or
// in pieces (PaneReader), and has whatever still reads a document take its text before the
// document changes or goes.
class PaneContent
{
public:
    // The pane and its history are to outlive the content.
    PaneContent(QPlainTextEdit &pane, PaneHistory &history);
    ~PaneContent();
    PaneContent(const PaneContent &) = delete;
    PaneContent &operator=(const PaneContent &) = delete;

    QString Text() const;
    // The document's text from position from to position to, with the rest of a running fill
    // where it goes in: inside the part, or, for whole, at either end of it too.
    QString Read(int from, int to, bool whole) const;
    // The whole text, read in pieces where it is long and has to be read from the document.
    std::unique_ptr<PaneReader> ReadText() const;
    // A part of the document read in pieces; the reader is kept exact until it is read.
    PaneReader *Reader(int from, int to) const;
    // Whatever still reads the document takes the rest now, but for what lies wholly before
    // position from, where an edit is to change the document.
    void KeepReadersOf(const QTextDocument *document, int from = 0) const;

    // The fill of the version shown.
    PaneFiller &Filler() const;
    bool Filling() const;
    // Puts the rest of the fill in now; a selection of everything stays one.
    void FinishFill();

    // The text last put in, while the user has not edited it; none after an edit.
    PaneText *Held() const;
    // The same where it is kept as UTF-8, else none.
    std::shared_ptr<PaneCompactText> HeldCompact() const;
    void Hold(std::shared_ptr<PaneText> text);

    // Whether the selection holds the whole document (an empty one counts).
    bool SelectsEverything() const;

    bool UsesCrlf() const { return crlf_; }
    void SetUsesCrlf(bool crlf) { crlf_ = crlf; }
    // Takes the style of the text's first line break, if it has one.
    void NoteLineBreakStyle(const QString &text);
    // Takes the style of the first line break of the text that a paste at position at makes:
    // one in the document before it, or else the pasted text's.
    void NotePastedLineBreakStyle(const QString &text, int at);
    QString LineBreak() const;

private:
    QPlainTextEdit &pane_;
    PaneHistory &history_;
    // What still reads the document in pieces: copies, conversions.
    mutable std::vector<QPointer<PaneReader>> readers_;
    bool crlf_ = false;
};
