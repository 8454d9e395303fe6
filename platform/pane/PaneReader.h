#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

class PaneCompactText;
class QTextDocument;

// A part of a pane's text as it is now, each line with its own break (PaneDisplayLines::Read), read
// from the pane's document in pieces: from the event loop, as far as it is asked for, or whole
// at once. Reading a large document takes a while; this way what takes the text (a copy, a
// conversion) needs none of it before it needs it. Until the text is whole, the document must
// not change: the pane has the rest read first (Keep). A text the pane holds as UTF-8 is decoded
// in pieces as far as it is asked for, and what its taker has done with can go (Forget).
class PaneReader : public QObject
{
    Q_OBJECT

public:
    PaneReader(const QTextDocument *document, int from, int to, QString styleBreak);
    // A text that is whole already.
    explicit PaneReader(QString text);
    // A text held as UTF-8, which UTF-8 holds exactly.
    explicit PaneReader(std::shared_ptr<PaneCompactText> compact);

    // The document it still reads from, or none once it holds the whole text.
    const QTextDocument *Reading() const;
    // Whether all it reads lies before position: an edit from there on leaves its part as it is.
    bool ReadsBefore(int position) const { return to_ <= position; }
    // The text as far as it is read, from Start() on.
    QStringView Read() const { return Twin() ? twin_->Read() : QStringView(text_); }
    // Where Read() begins in the part: what came before it is forgotten.
    qsizetype Start() const { return start_; }
    // Whether Read() reaches the end of the part.
    bool ReadToEnd() const;
    // The taker needs nothing before units any more: a text held as UTF-8 lets it go; any other
    // keeps it, to share.
    void Forget(qsizetype units);
    // The whole part as UTF-8 where it is held so, null otherwise: its length and its ASCII are
    // known at once, before anything is decoded.
    QByteArrayView Utf8() const;
    // The surrogate pairs of the whole part where they are known before it is read (a text held
    // as UTF-8), or -1.
    qsizetype KnownPairs() const;
    // Reads on until at least units code units are read, or all of it.
    void ReadUpTo(qsizetype units);
    // Reads the rest now.
    void Keep();
    // Reads nothing itself while twin, a reader of the same part, reads it, and takes twin's text
    // when it is whole; reads on itself should twin go first.
    void Follow(PaneReader &twin);
    // Whether the two read the same part of the same document.
    bool SamePart(const PaneReader &other) const;
    // Whether this reads the same part of the same document as done, and takes done's text as
    // its own then: done has read it whole (Keep), and the two share it.
    bool ShareFrom(const PaneReader &done);
    // The text, read whole now if it is not yet (from Start() on).
    const QString &Whole();
    // The whole text given away: the reader holds nothing any more, and no other shares from it.
    QString TakeWhole();
    // The final length, or an estimate while it is not read whole.
    qsizetype SizeHint() const;

signals:
    // The text is whole now, read to its end (from the event loop, or at once).
    void ReadWhole();

private:
    void ReadPieces(qsizetype units, qint64 nanoseconds);
    int End() const;
    // The twin it follows, while that reads.
    PaneReader *Twin() const;
    // Decodes held UTF-8 on until at least units code units are read, or all of it.
    void DecodeUpTo(qsizetype units);

    QPointer<const QTextDocument> document_;
    const int from_;
    int at_; // what is read goes up to here
    int to_;
    const QString styleBreak_;
    QString text_;
    bool given_ = false; // TakeWhole
    QTimer reader_;
    QPointer<PaneReader> twin_;
    std::shared_ptr<PaneCompactText> compact_; // the UTF-8 decoded, or none
    QStringDecoder decoder_;
    qsizetype decodedBytes_ = 0;
    qsizetype start_ = 0; // code units forgotten before text_
};
