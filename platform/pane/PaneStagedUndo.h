#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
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
    // The pane is to outlive this. Once a redo has put in again a paste that undo stopped
    // before it was in, goOn is to put the rest in where the caret stands (and a Note follows).
    PaneStagedUndo(QPlainTextEdit &pane, std::function<void(const QString &rest)> goOn);

    // The document's last steps undo steps are one paste, of which rest was still to go in when
    // undo stopped it; or the rest of one that a redo put in again.
    void Note(QTextDocument *document, int steps, QString rest = {});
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
        int id;
        QTextDocument *document;
        int from; // the document's undo position before the paste (-1 until it is undone once)
        int to;   // and after it
        int steps;
        bool done;    // whether it is in the document (else it is for redo to put in)
        QString rest; // what redo is to put in after the steps, where undo stopped the paste
    };

    Paste *Find(int id);
    void Step();
    void Forward(int calls);
    void End();
    void Follow(QTextDocument *document);
    // Forgets the pastes of a document that no longer stand where they were.
    void DropStale(const QTextDocument *document);

    QPlainTextEdit &pane_;
    const std::function<void(const QString &)> goOn_;
    std::vector<Paste> pastes_;
    std::vector<const QTextDocument *> followed_;
    int nextId_ = 0;
    int running_ = -1;   // the paste being undone or redone
    int continued_ = -1; // the paste whose rest goes in now, which its Note joins
    bool redo_ = false;
    int left_ = 0; // undo or redo calls still to make
    QTimer timer_;
};
