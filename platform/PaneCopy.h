#pragma once

#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTextDocument;

// What a copy, cut or drag out of a large part of a pane carries, and what X11's selection
// holds: the part's text, each line with its own break (DisplayLines::Read). Reading a large
// document takes a while, so the text is read in pieces from the event loop, and whole at once
// only when someone asks for it before it is read (another program pasting, say). Until it is
// whole, the document must not change: the pane has it read first (Keep).
class PaneCopy : public QMimeData
{
    Q_OBJECT

public:
    PaneCopy(const QTextDocument *document, int from, int to, QString styleBreak);

    // The document it still reads from, or none once it holds the whole text.
    const QTextDocument *Reading() const;
    // Reads the rest of the text now.
    void Keep() const;

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void ReadPiece();
    int End() const;

    QPointer<const QTextDocument> document_;
    mutable int at_; // what is read goes up to here
    const int to_;
    const QString styleBreak_;
    mutable QString text_;
    mutable QTimer reader_;
};
