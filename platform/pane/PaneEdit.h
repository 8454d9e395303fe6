#pragma once

#include <QPlainTextEdit>

#include <memory>
#include <vector>

class PaneContent;
class PaneFiller;
class PaneFillEnd;
class PaneHistory;
class PaneReader;
class PaneSelection;
class PaneText;
class PaneUndo;

// A multi-line plain text edit that gives back exactly the text put into it, and stays quick
// on texts of any size.
//
// QPlainTextEdit keeps its text as paragraphs: a CRLF, a lone CR or an LF all become one
// paragraph break, and its plain-text views turn a non-breaking space into a space. This edit
// marks every paragraph with the line break that ended the line before it (PaneDisplayLines), so
// that reading the document gives each line its own break back, after any edit, undo or redo.
// Only a line break the user types is written in the edit's line-break style: that of the
// first line break (CRLF or LF) of the last text put in that had one, or of the text a paste
// into the text made. While the user has not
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
//
// The widget handles the user's events; what its text is (PaneContent) and its undo and redo
// (PaneUndo) are parts of its own, both over the versions of the text (PaneHistory).
class PaneEdit : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool filling READ Filling NOTIFY FillingChanged)
    Q_PROPERTY(bool undoing READ Undoing)

public:
    explicit PaneEdit(QWidget *parent = nullptr);
    ~PaneEdit() override;

    QString Text() const;
    // The same text as it is now, read in pieces as it is needed (PaneReader: from the document,
    // or decoded from the UTF-8 the pane holds it as), or whole now where that is quick; exact
    // whatever is done to the pane afterwards.
    std::unique_ptr<PaneReader> ReadText() const;
    void SetText(const QString &text);
    // A text still being made: the pane shows its beginning at once and makes the rest as the
    // fill needs it, or whole when it is asked for. The line-break style stays as it is.
    void SetText(std::shared_ptr<PaneText> text);

    bool UsesCrlf() const;
    void SetUsesCrlf(bool crlf);

    // Whether part of the text is still to go into the document.
    bool Filling() const;

    // Undo and redo of the user's edits. An edit that replaced nearly all of a large text is
    // taken back by showing the text before it again, as it was (see PaneHistory).
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Whether an undo or redo of a large paste still goes on in pieces from the event loop.
    bool Undoing() const;

signals:
    void FillingChanged(bool filling);
    void FillProgressed(qsizetype done, qsizetype total, qsizetype characters);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void EditKey(QKeyEvent *event);
    void DeleteSelection(bool cut);
    // from: the first position the edit can change.
    void PrepareEdit(int from = 0);
    void DocumentChanged();
    void RepaintFrom(int position);

    // The versions of the text, each with its fill and the text last put in (none after an
    // edit); what the text is made of now; and undo and redo over both.
    const std::unique_ptr<PaneHistory> history_;
    const std::unique_ptr<PaneContent> content_;
    const std::unique_ptr<PaneUndo> undo_;
    // What the end of the text means while it fills.
    const std::unique_ptr<PaneFillEnd> fillEnd_;
    // The user's selections: over display breaks, and as X11's selection.
    const std::unique_ptr<PaneSelection> selection_;

    bool putting_ = false;
    // The fills of large pastes still going in, in the versions shown and kept: compared, never
    // used.
    std::vector<const PaneFiller *> pastes_;
    bool Pasting(const PaneFiller *filler) const;
    void StartedPaste();
};
