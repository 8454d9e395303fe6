#pragma once

#include <QObject>

class PaneContent;

class QKeyEvent;
class QMouseEvent;
class QPlainTextEdit;

// "The end" while a pane fills at the end of its text: the end of the whole text, not of what
// has gone in so far. Ctrl+End, Ctrl+Shift+End, PageDown or Down where the end is near, the
// scroll bar taken to its end and a click below the last line put the rest in first (with the
// busy cursor, as undo does), so that the caret lands where the text ends and what the user
// types then goes in after its last character. A place the user picks inside what has gone in
// is left as it is: the fill goes on around it.
class PaneFillEnd : public QObject
{
    Q_OBJECT

public:
    // The pane and its content are to outlive this.
    PaneFillEnd(QPlainTextEdit &pane, PaneContent &content);

    // Before the pane handles a key: puts the rest in if the key goes to the end.
    void Key(const QKeyEvent &event);
    // A press below the last line: puts the rest in and takes the caret (Shift: the selection)
    // to the end. Returns whether it did, and so took the press.
    bool Press(const QMouseEvent &event);

private:
    bool FillsAtTheEnd() const;
    bool EndWithinPage() const;
    void Finish();

    QPlainTextEdit &pane_;
    PaneContent &content_;
};
