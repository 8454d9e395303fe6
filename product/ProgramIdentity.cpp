#include "product/ProgramIdentity.h"

#include "product/ProductConstants.h"

#include <QDirIterator>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Made once: each size is a PNG that QIcon decodes as it is added, and the application, the
// main window and the About box all show the icon. Dropped with the application, while the
// platform its pixmaps belong to is still there.
QIcon *madeIcon = nullptr;

void DropIcon()
{
    delete madeIcon;
    madeIcon = nullptr;
}

// Gives the application its icon once the window it watches has painted.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QObject *window)
        : QObject(window)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QGuiApplication::setWindowIcon(ProgramIcon());
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QIcon ProgramIcon()
{
    if (!madeIcon) {
        madeIcon = new QIcon;
        QDirIterator sizes(QStringLiteral(":/icons/sizes"), {QStringLiteral("*.png")});
        while (sizes.hasNext())
            madeIcon->addFile(sizes.next());
        if (QCoreApplication::instance())
            qAddPostRoutine(DropIcon);
    }
    return *madeIcon;
}

void SetProgramIdentity(QObject *firstWindow)
{
    QGuiApplication::setDesktopFileName(QString::fromUtf8(ApplicationId));
    if (!firstWindow) {
        QGuiApplication::setWindowIcon(ProgramIcon());
        return;
    }
    // After the event loop has handled the first paint, every window takes the icon.
    auto *painted = new FirstPaint(firstWindow);
    firstWindow->installEventFilter(painted);
}
