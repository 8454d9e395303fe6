#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

class QPlainTextEdit;
class QTextDocument;

// Undo and redo of a large paste into a large text in pieces from the event loop. Qt's own undo
// replays an edit block by block, which would block the window for as long as the paste was
// large; a paste that went in in stages (PaneFiller::StartAt) is a run of undo steps of the
// document's own instead, one for each piece, and this takes them back, or puts them in again,
// a few in each turn of the loop. Until the run is over, Finish puts the rest in at once: any
// edit, read or other undo sees the text as the whole step leaves it.
class PaneStagedUndo : public QObject
{
    Q_OBJECT

public:
    // The pane is to outlive this.
    explicit PaneStagedUndo(QPlainTextEdit &pane);

    // The document's last steps undo steps are one paste.
    void Note(QTextDocument *document, int steps);
    // Starts undoing (or redoing) the paste that the next undo (or redo) step of the document
    // shown belongs to, if it is one; says whether it did.
    bool Start(bool redo);
    bool Running() const { return running_ >= 0; }
    // Takes the rest of a running undo or redo now, with the busy cursor.
    void Finish();
    // Forgets every paste, and a run where it stands: the document is cleared.
    void Forget();

private:
    struct Paste
    {
        QTextDocument *document;
        int from; // the document's undo position before the paste (-1 until it is undone once)
        int to;   // and after it
        int steps;
        bool done; // whether it is in the document (else it is for redo to put in)
    };

    void Step();
    void Forward(int calls);
    void End();
    void Follow(QTextDocument *document);
    // Forgets the pastes of a document that no longer stand where they were.
    void DropStale(const QTextDocument *document);

    QPlainTextEdit &pane_;
    std::vector<Paste> pastes_;
    std::vector<const QTextDocument *> followed_;
    int running_ = -1; // the paste being undone or redone
    bool redo_ = false;
    int left_ = 0; // undo or redo calls still to make
    QTimer timer_;
};
