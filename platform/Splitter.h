#pragma once

#include <QSplitter>

// A splitter that shows a line at the new position while its handle is dragged and moves the
// panes only when the mouse button is released; Esc pressed during the drag cancels it. The
// leading pane starts at a fixed size and keeps it when the splitter is resized; the trailing
// pane takes the rest.
class Splitter : public QSplitter
{
    Q_OBJECT

public:
    explicit Splitter(QWidget *parent = nullptr);

    // The leading pane's size once the splitter first has a size of its own.
    void SetLeadingSize(int pixels);

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Handle;

    int leadingSize_ = -1;
};
