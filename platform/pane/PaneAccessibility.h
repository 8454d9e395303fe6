#pragma once

class QWidget;

// What assistive technology sees inside the pane: the edit speaks for the text, and the area
// it draws in (its viewport) is a plain filler that never reports the focus, which the edit
// holds. Installed once, by the first pane made.
void InstallPaneAccessibility();

// While a pane replaces its whole text (a new text put in, another version shown), Qt reports
// the old text's removal one character too long: it counts the document's closing paragraph
// mark. For as long as one of these lives, that report is cut to the length the pane names,
// and a removal from an empty pane is no removal at all.
class PaneReplacement
{
public:
    PaneReplacement(const QWidget *pane, int replacedLength);
    ~PaneReplacement();

    PaneReplacement(const PaneReplacement &) = delete;
    PaneReplacement &operator=(const PaneReplacement &) = delete;
};
