#pragma once

#include <QString>

class QMimeData;

// The plain text of data from the clipboard, a drop or X11's selection, exactly as its owner
// wrote it. Qt's own text() drops a leading U+FEFF of UTF-8 text, and on X11 a trailing NUL of
// UTF8_STRING and the CRs of text/plain;charset=utf-8. So the UTF-8 text of another program on
// X11's clipboard or selection is read as its bytes (ReadX11Selection), the UTF-8 bytes of other
// data (text/plain;charset=utf-8, UTF8_STRING) are decoded here, and any other text is Qt's
// (on Windows through a conversion of the program's own that keeps the text as it is,
// KeepWindowsTextExact).
// The empty text when the data holds none.
QString PastedText(const QMimeData &data);
