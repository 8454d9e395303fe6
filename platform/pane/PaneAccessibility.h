#pragma once

// What assistive technology sees inside the pane: the edit speaks for the text, and the area
// it draws in (its viewport) is a plain filler that never reports the focus, which the edit
// holds. Installed once, by the first pane made.
void InstallPaneAccessibility();
