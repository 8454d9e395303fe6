#pragma once

#include <QIcon>

class QObject;

// The program's icon, at every size it was rendered at (16 to 256 pixels), so that Qt draws it
// sharp at any size and on any screen scale.
QIcon ProgramIcon();

// Tells the desktop who the running program is: its desktop file name is the application id,
// which names its installed desktop entry (so the desktop matches its windows to that entry and
// its icon, on X11 and on Wayland), and its windows carry the program's icon. Given the
// program's first window, the icon comes once that window has painted its first frame: the
// icon's eight sizes are PNGs to decode, and X11 takes every size as a window gets the icon,
// which would delay the first frame by as long.
void SetProgramIdentity(QObject *firstWindow = nullptr);
