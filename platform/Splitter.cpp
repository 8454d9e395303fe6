#include "platform/Splitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitterHandle>

class Splitter::Handle : public QSplitterHandle
{
public:
    Handle(Qt::Orientation orientation, Splitter *parent)
        : QSplitterHandle(orientation, parent)
        , splitter_(parent)
    {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QSplitterHandle::mousePressEvent(event);
        if (event->button() != Qt::LeftButton || opaqueResize())
            return;
        dragging_ = true;
        cancelled_ = false;
        qApp->installEventFilter(this);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!cancelled_)
            QSplitterHandle::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!dragging_ || event->button() != Qt::LeftButton) {
            QSplitterHandle::mouseReleaseEvent(event);
            return;
        }
        qApp->removeEventFilter(this);
        dragging_ = false;
        if (!cancelled_) {
            QSplitterHandle::mouseReleaseEvent(event);
            return;
        }
        // The drag was cancelled: end it without moving anything. With opaque resizing on, the
        // handle's release only ends the press, since the panes already stand where they are.
        splitter_->setOpaqueResize(true);
        QSplitterHandle::mouseReleaseEvent(event);
        splitter_->setOpaqueResize(false);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (dragging_ && !cancelled_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancelled_ = true;
            splitter_->setRubberBand(-1);
            return true;
        }
        return QSplitterHandle::eventFilter(watched, event);
    }

private:
    Splitter *splitter_;
    bool dragging_ = false;
    bool cancelled_ = false;
};

Splitter::Splitter(QWidget *parent)
    : QSplitter(parent)
{}

void Splitter::SetLeadingSize(int pixels)
{
    leadingSize_ = pixels;
}

QSplitterHandle *Splitter::createHandle()
{
    return new Handle(orientation(), this);
}

void Splitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    // The first real size places the handle; later resizes go to the trailing pane, as the
    // stretch factors say.
    if (leadingSize_ >= 0 && count() >= 2) {
        const int total = orientation() == Qt::Vertical ? height() : width();
        setSizes({leadingSize_, total - handleWidth() - leadingSize_});
        leadingSize_ = -1;
    }
}
