#pragma once

#include <QRect>

class QPlainTextEdit;
class QWidget;

// Sizes that keep a window whole on the screen it appears on, at any font and scale.
namespace ScreenFit {

// The height at which the edit shows the given number of lines of its font in full, with its
// frame and a horizontal scroll bar when it may show one.
int HeightForLines(const QPlainTextEdit *edit, int lines);

// Where the window's own area (its frame left out) may lie on its screen: the screen's
// available geometry less the window frame, as the desktop has drawn it once the window shows,
// or as much as a title bar and borders take before.
QRect ClientArea(const QWidget *window);

// Resizes the window to the size asked for, but no larger than the area, and centres it there.
void PlaceInside(QWidget *window, QSize size, const QRect &area);

// Moves the window as little as it takes to bring it inside the area, as far as it fits.
void MoveInside(QWidget *window, const QRect &area);

} // namespace ScreenFit
