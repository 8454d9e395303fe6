#pragma once

#include <QByteArray>

// The window (or, with "bare", a bare QPlainTextEdit of the source pane's size) shown for
// another program to drive with real key events and the real clipboard (bench/x11-actions).
// Prints "window=ID" (its X11 window) once it shows, then answers commands on standard input,
// one a line:
//   idle         prints "idle" once no pane fills and no copy is still being read
//   check FILE   prints "exact=1" when the pane's text is the UTF-8 text of FILE, else "exact=0"
//   sizes        prints "sizes source=N output=N", the panes' lengths in code units
//   focus output, focus source   puts the focus into that pane
// Ends at the end of its input. Returns 2 for a kind it does not know.
int ServeWindow(const QByteArray &kind);
