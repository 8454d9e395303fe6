#pragma once

#include <QObject>

#include <functional>

class PaneContent;
class PaneFiller;

class QKeyEvent;
class QMouseEvent;
class QPlainTextEdit;

// "The end" while a pane fills at the end of its text: the end of the whole text, not of what
// has gone in so far. Where the fill keeps what the user types at its edge after the rest (a
// given text, a paste into the empty pane: PaneFiller::KeepsTail), Ctrl+End, a click below the
// last line, PageDown or Down where the end is near and the scroll bar taken to its end take the
// caret to the edge, the fill goes on before what the user types there, and the view follows the
// end while the caret is there. Elsewhere, and for the selections to the end (Ctrl+Shift+End,
// Shift+PageDown or Shift+Down where the end is near, Shift+click below the last line), the rest
// goes in first (with the busy cursor, as undo does), so that the caret lands where the text
// ends. A place the user picks inside what has gone in is left as it is:
// the fill goes on around it.
class PaneFillEnd : public QObject
{
    Q_OBJECT

public:
    // The pane and its content are to outlive this.
    PaneFillEnd(QPlainTextEdit &pane, PaneContent &content);

    // Before the pane handles a key: puts the rest in if the key goes to the end, or takes the
    // caret to the edge of a fill that keeps its tail. Returns whether it took the key.
    bool Key(const QKeyEvent &event);
    // A press below the last line: puts the rest in and takes the caret (Shift: the selection)
    // to the end. Returns whether it did, and so took the press.
    bool Press(const QMouseEvent &event);
    // Whether an edit that changes nothing before from stays within what the user typed after
    // the edge of a fill that keeps it there, or starts it at the edge; such an edit need not
    // wait for the fill.
    bool EditsTheEnd(int from) const;
    // Has the view follow the end while a version's fill goes on (shown: whether it is the
    // version shown), and the caret go with the user's text when the fill takes it out and puts it
    // back.
    void Watch(PaneFiller &filler, std::function<bool()> shown);

private:
    bool FillsAtTheEnd() const;
    bool EndWithinPage() const;
    bool KeepsTail() const;
    bool Follows() const;
    void FollowTheEnd();
    void Finish();

    QPlainTextEdit &pane_;
    PaneContent &content_;
    bool following_ = false; // the user went to the end of a fill that keeps its tail
    bool away_ = false;      // the user scrolled since the last key or click
    int tailAnchor_ = -1;    // the selection in the user's text while it moves, from its start
    int tailPosition_ = -1;
};
