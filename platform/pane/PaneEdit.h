#pragma once

#include "PaneHistory.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>
#include <vector>

class PaneText;
class PaneFiller;
class PaneReader;

// A multi-line plain text edit that gives back exactly the text put into it, and stays quick
// on texts of any size.
//
// QPlainTextEdit keeps its text as paragraphs: a CRLF, a lone CR or an LF all become one
// paragraph break, and its plain-text views turn a non-breaking space into a space. This edit
// marks every paragraph with the line break that ended the line before it (PaneDisplayLines), so
// that reading the document gives each line its own break back, after any edit, undo or redo.
// Only a line break the user types is written in the edit's line-break style: that of the
// first line break of the last text put in that had one (CRLF or LF). While the user has not
// edited it, the edit also keeps the text last put into it (by SetText, or by a paste or drop
// that replaced everything) and gives that back without reading the document. A copy, cut or
// drag out of the edit carries the same text the edit would give back.
//
// A large text fills the document in pieces from the event loop (see PaneFiller) while the
// kept text already stands for the whole; a large paste into text goes in the same way where
// the user put it. An edit of the user's goes in at once where it is made and the fill goes on
// around it; a new text drops the rest. An edit that replaces nearly all of a large text (Select
// All and Delete, a large paste into a small text) starts a version of the text of its own, which
// undo leaves at once for the version before it (PaneHistory). Lines longer than
// PaneDisplayLines::MaxLength are shown broken into display lines, with a quiet mark where the
// display broke a line; they read back unbroken, and the keyboard moves over them as over one line.
class PaneEdit : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool filling READ Filling NOTIFY FillingChanged)

public:
    explicit PaneEdit(QWidget *parent = nullptr);
    ~PaneEdit() override;

    QString Text() const;
    // The same text as it is now, read in pieces as it is needed (PaneReader), or whole now
    // where that is quick; exact whatever is done to the pane afterwards.
    std::unique_ptr<PaneReader> ReadText() const;
    void SetText(const QString &text);
    // A text still being made: the pane shows its beginning at once and makes the rest as the
    // fill needs it, or whole when it is asked for. The line-break style stays as it is.
    void SetText(std::shared_ptr<PaneText> text);

    bool UsesCrlf() const { return crlf_; }
    void SetUsesCrlf(bool crlf) { crlf_ = crlf; }

    // Whether part of the text is still to go into the document.
    bool Filling() const;

    // Undo and redo of the user's edits. An edit that replaced nearly all of a large text is
    // taken back by showing the text before it again, as it was (see PaneHistory).
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;

signals:
    void FillingChanged(bool filling);
    void FillProgressed(qsizetype done, qsizetype total, qsizetype characters);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Texts up to this size go in at once; larger ones fill in stages.
    static constexpr qsizetype UndoableInsert = 64 * 1024;
    // From this size on, what Qt does to a text in one go shows the busy cursor.
    static constexpr int BusyLength = 256 * 1024;

    PaneFiller &Filler() const;
    std::shared_ptr<PaneText> &Held() const;
    void Follow(PaneHistory::Version &version);
    void EditKey(QKeyEvent *event);
    bool Branches(qsizetype inserted) const;
    void Branch();
    void DeleteSelection(bool cut);
    // Qt's own undo or redo of the document shown, steps times.
    void StepDocument(bool redo, int steps);
    PaneReader *Reader(int from, int to) const;
    void KeepReadersOf(const QTextDocument *document) const;
    bool MovesOverDisplayLines(QKeyEvent *event);
    QString Read(int from, int to, bool whole) const;
    bool SelectsEverything() const;
    void PrepareEdit();
    void FinishFill();
    void NoteLineBreakStyle(const QString &text);
    QString LineBreak() const;
    void DocumentChanged();
    void RepaintFrom(int position);
    void PaintDisplayBreaks();

    // The versions of the text, each with its fill and the text last put in (none after an
    // edit).
    std::unique_ptr<PaneHistory> history_;
    // What still reads the document in pieces: copies, conversions (PaneReader).
    mutable std::vector<QPointer<PaneReader>> readers_;

    bool putting_ = false;
    bool crlf_ = false;
};
