#pragma once

#include <QIcon>

// The program's icon, at every size it was rendered at (16 to 256 pixels), so that Qt draws it
// sharp at any size and on any screen scale.
QIcon ProgramIcon();

// Tells the desktop who the running program is: its desktop file name is the application id,
// which names its installed desktop entry (so the desktop matches its windows to that entry and
// its icon, on X11 and on Wayland), and its windows carry the program's icon.
void SetProgramIdentity();
