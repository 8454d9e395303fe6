#pragma once

class QKeyEvent;
class QTextCursor;

// What a key press means to a text pane.
namespace PaneTypingKeys {

// Alt, or Alt and Shift, with a key that has text: a command chord, never typing. AltGr does
// not count: X11 reports it as a level shift of its own (no Alt), Windows as Ctrl+Alt. On macOS
// Option types characters, so there nothing counts.
bool IsAltChord(const QKeyEvent &event);

// Backspace as a text edit takes it (Shift may be held).
bool IsBackspace(const QKeyEvent &event);

// Whether the key, given to a text edit, changes its text.
bool Edits(const QKeyEvent &event);

// The first position that the key's edit at the cursor can change: the selection's start for
// what replaces a selection, a few units before the cursor for Backspace (a surrogate pair, and
// the character beyond a display break), the cursor for what types or deletes forward; 0 for an
// edit that can reach further back (a word deleted backwards, a line deleted whole).
int EditFrom(const QKeyEvent &event, const QTextCursor &cursor);

} // namespace PaneTypingKeys
