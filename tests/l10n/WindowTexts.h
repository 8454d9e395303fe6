#pragma once

#include <QString>

// What the program shows at start-up, as "name=text" lines: the layout direction, and the texts of
// the window, its menus, its About box and a pane's context menu (Qt's own). The program's start-up
// is made as app/main.cpp makes it, in this process's environment.
QString WindowTexts(int &argc, char **argv);

// The option that makes the test program print WindowTexts() and leave.
inline constexpr char kWindowTextsOption[] = "--window-texts";
