#pragma once

#include <QObject>

#include <memory>
#include <vector>

class PaneText;
class PaneFiller;

class QPlainTextEdit;
class QTextDocument;

// The versions of a pane's text that undo and redo step between when an edit replaces nearly
// all of a large text: Select All and Delete, say, or a large paste into a small text. Qt's own
// undo would take such an edit back block by block, which blocks the window for as long as the
// edit was large; here the edit starts a new document of its own, and undo shows the document
// before it again, as it was. Each version keeps its own undo history of the smaller edits made
// in it, its own fill, and where the pane's cursor and scroll bars stood in it.
class PaneHistory : public QObject
{
    Q_OBJECT

public:
    struct Version
    {
        Version(QTextDocument *document, QObject *owner);
        ~Version();

        QTextDocument *const document;
        const std::unique_ptr<PaneFiller> filler;
        // The text last put into the document while the user has not edited it, or none.
        std::shared_ptr<PaneText> held;
        // How many undo steps of its own the edit that made this version took (the letter that
        // replaced everything, say): undo takes them back with it.
        int joinedSteps = 0;
        int anchor = 0;
        int position = 0;
        int horizontal = 0;
        int vertical = 0;
        // The width of the pane's viewport its document is laid out for.
        int width = 0;
    };

    // Takes the pane's document as its first version. The pane is to outlive the history.
    explicit PaneHistory(QPlainTextEdit *pane);
    ~PaneHistory() override;

    Version &Current() const { return *current_; }
    // Shows a new, empty document with the pane's settings; the current version is kept for undo
    // to go back to, and nothing can be redone any more.
    Version &Branch();
    bool CanUndo() const { return !earlier_.empty(); }
    bool CanRedo() const { return !later_.empty(); }
    // Shows the version before the current one, or the one after it.
    void Undo();
    void Redo();
    // Forgets the versions that redo would show: an edit of the user's replaced them.
    void DropLater();
    // Forgets every version but the current one.
    void DropOthers();

signals:
    // A version was made; its document and filler are to be connected.
    void Made(PaneHistory::Version &version);
    // The pane shows another version.
    void Switched();
    // A version's document is about to go.
    void Dropping(const QTextDocument *document);

private:
    // Shows a version; the one shown so far goes onto the shelf (earlier_ or later_).
    void Show(std::unique_ptr<Version> version, std::vector<std::unique_ptr<Version>> &shelf);
    // Shows the last version of from; the one shown so far goes onto the shelf.
    void ShowNext(std::vector<std::unique_ptr<Version>> &from,
                  std::vector<std::unique_ptr<Version>> &shelf);
    // Lays the document out for a viewport of the width, as the keeper's (see there).
    void LayOut(QTextDocument *document, int width, bool takeOver);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Drop(Version &version);

    QPlainTextEdit *pane_;
    std::unique_ptr<Version> current_;
    std::vector<std::unique_ptr<Version>> earlier_;
    std::vector<std::unique_ptr<Version>> later_;
    // The hidden edit that every version's document layout belongs to (see LayOut).
    std::unique_ptr<QPlainTextEdit> keeper_;
};
