#pragma once

#include <QSplitter>

// A splitter that shows a line at the new position while its handle is dragged and moves the
// panes only when the mouse button is released; Esc pressed during the drag cancels it. The
// leading pane starts at a fixed size and keeps it when the splitter is resized; the trailing
// pane takes the rest. Assistive technology sees the panes in their order on the screen with
// a separator between them, named by the handle name.
class Splitter : public QSplitter
{
    Q_OBJECT
    Q_PROPERTY(QString handleName READ HandleName WRITE setHandleName)

public:
    explicit Splitter(QWidget *parent = nullptr);

    // The leading pane's size once the splitter first has a size of its own.
    void SetLeadingSize(int pixels);

    // What assistive technology calls a handle.
    QString HandleName() const;
    void setHandleName(const QString &name);

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Handle;

    int leadingSize_ = -1;
    QString handleName_;
};
