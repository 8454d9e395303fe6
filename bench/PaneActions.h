#pragma once

#include <QByteArray>

// The user's actions on large panes, each as one scenario of bench-window, on a pane of the
// window and, where Qt's own text edit can do the same, on a bare QPlainTextEdit of the pane's
// size ("bare-" before the name). SIZE is 20mb or 50mb of UTF-16 text:
//   paste-into-text-SIZE     Ctrl+V of the text into a pane that holds "abc", cursor at its end
//   undo-paste-SIZE          Ctrl+Z of that paste, once it is in
//   redo-paste-SIZE          Ctrl+Shift+Z after that undo
//   type-while-filling-SIZE  a letter typed at the start while the pane still fills the text
//   delete-all-SIZE          Ctrl+A, Delete on a pane that holds the text
//   undo-delete-all-SIZE     Ctrl+Z right after that
//   undo-delete-all-soon-SIZE   the same a quarter of a second after the deletion (a quick
//                               user's next key)
//   undo-delete-all-later-SIZE  the same a second after the deletion
//   copy-edited-SIZE         Ctrl+A, Ctrl+C on a pane that holds the text, after an edit, until
//                            the copy is read whole
//   escape-edited-SIZE       Escape of such a source pane, until the output pane is filled
//   memory-SIZE              Ctrl+V of the text into the empty source pane, Escape, and Ctrl+A,
//                            Ctrl+C in the output pane: the process's peak is what counts
// Each prints one line: scenario, the longest stall and the time until done (s), the process's
// resident and peak memory (MB), and whether the pane's text is exact afterwards.
// Returns 2 for a name it does not know.
int RunPaneAction(const QByteArray &name);
