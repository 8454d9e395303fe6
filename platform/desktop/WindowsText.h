#pragma once

#include <QString>

#include <optional>

// On Windows, text goes to and comes from the clipboard and drops exactly as it is. Qt's own
// conversion of plain text puts a CR before every LF that has none when it writes, takes the CR
// out of every CRLF when it reads (so a lone LF and a CRLF come in alike, and a CR before a CRLF
// goes), and drops a leading byte order mark; a text of mixed line breaks would not come back
// as it went. This puts a conversion of the program's own before Qt's for CF_UNICODETEXT, which
// writes and reads the UTF-16 units as they are, up to the terminating NUL. Once is enough; it
// does nothing elsewhere, or before the application object is made.
void KeepWindowsTextExact();

// On Windows, the text that another program holds on the clipboard, every unit kept. It is read
// in a thread of its own while the event loop goes on without user input, so that the window
// repaints and answers the desktop while a large text comes. None where the window is not on
// Windows' own platform, this program owns the clipboard, the clipboard stays held open by
// another program or holds no text: the caller then reads the text as Qt gives it.
std::optional<QString> ReadWindowsClipboard();
