#pragma once

class QString;

// Asks the desktop to open an address (a web address or a mail link) with the user's default
// handler for it; the address is read tolerantly, and one that is no valid URL even so is not
// opened. Nothing is reported back.
void ShellOpen(const QString &address);
