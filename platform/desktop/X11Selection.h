#pragma once

#include <QString>

#include <optional>

// On X11, the UTF-8 text that another program holds on the clipboard (or in the selection that
// a middle click pastes), decoded from the bytes it gives with every character kept. It is read
// over a connection of this program's own, as UTF8_STRING or, where the owner offers only that,
// text/plain;charset=utf-8, in as many pieces (INCR) as the owner sends. Qt's own reading drops
// a leading byte order mark and a trailing NUL, and turns the line breaks of
// text/plain;charset=utf-8 into LFs. The transfer and its decoding run in a thread of their own
// while the event loop goes on without user input, so that the window repaints and answers the
// desktop meanwhile.
//
// None where there is no X11 display, no owner, the owner offers neither target, or it stops
// answering: the caller then reads the text as Qt gives it.
std::optional<QString> ReadX11Selection(bool clipboard);
