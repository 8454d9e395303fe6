#pragma once

// On X11, brings the time stamp that Qt's connection to the X server puts on its requests up to
// the server's present time; elsewhere it does nothing.
//
// Qt claims the clipboard with the time of the last event it has seen from the X server, and the
// server turns a claim down when it is older than the present owner's. A copy that follows a
// long conversion carries the time of the click that started it, so any program that took the
// clipboard while the conversion ran would win over the user's later copy. Qt offers no way to
// claim with the present time, so this asks the server for it: it changes a property of a
// window of its own, and Qt takes the time of the server's notice of that change as its own.
void RefreshX11EventTime();
