#include "platform/widgets/Splitter.h"

#include <QAccessibleWidget>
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

namespace {

// The splitter's parts in the order they stand: first pane, handle, second pane, ... The
// handle before the first pane never shows and is left out.
QList<QWidget *> Parts(const QSplitter *splitter)
{
    QList<QWidget *> parts;
    for (int i = 0; i < splitter->count(); ++i) {
        if (i > 0)
            parts << splitter->handle(i);
        parts << splitter->widget(i);
    }
    return parts;
}

// What assistive technology sees of the splitter: its panes and handles in the order they
// stand on the screen, whatever order the widgets were made or raised in.
class SplitterAccessible : public QAccessibleWidget
{
public:
    explicit SplitterAccessible(Splitter *splitter)
        : QAccessibleWidget(splitter, QAccessible::Splitter)
    {}

    int childCount() const override { return int(Parts(Split()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> parts = Parts(Split());
        return index >= 0 && index < parts.size()
                   ? QAccessible::queryAccessibleInterface(parts[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(Parts(Split()).indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    Splitter *Split() const { return static_cast<Splitter *>(widget()); }
};

// A handle is a separator between two panes, named as its splitter names it.
class HandleAccessible : public QAccessibleWidget
{
public:
    explicit HandleAccessible(QSplitterHandle *handle)
        : QAccessibleWidget(handle, QAccessible::Separator)
    {}

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            if (const auto *splitter = qobject_cast<const Splitter *>(widget()->parent()))
                text = splitter->HandleName();
        return text;
    }
};

QAccessibleInterface *SplitterAccessibility(const QString &className, QObject *object)
{
    if (className == QLatin1String("Splitter") && qobject_cast<Splitter *>(object))
        return new SplitterAccessible(static_cast<Splitter *>(object));
    if (className == QLatin1String("QSplitterHandle") && qobject_cast<QSplitterHandle *>(object) &&
        qobject_cast<Splitter *>(object->parent()))
        return new HandleAccessible(static_cast<QSplitterHandle *>(object));
    return nullptr;
}

} // namespace

Splitter::Splitter(QWidget *parent)
    : QSplitter(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&SplitterAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);
}

QString Splitter::HandleName() const
{
    return handleName_;
}

void Splitter::setHandleName(const QString &name)
{
    handleName_ = name;
}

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
