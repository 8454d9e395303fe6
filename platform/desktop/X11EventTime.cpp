#include "X11EventTime.h"

#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb) && PALVERN_HAVE_XCB

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Watches for the server's notice of a change to one property of one window, and ends the wait
// when it comes. Qt handles the notice after this filter, taking its time stamp as the
// connection's present time.
class PropertyNoticeWatch : public QAbstractNativeEventFilter
{
public:
    PropertyNoticeWatch(xcb_window_t window, xcb_atom_t property, QEventLoop &wait)
        : window_(window)
        , property_(property)
        , wait_(wait)
    {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notice = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notice->window == window_ && notice->atom == property_)
            wait_.quit();
        return false;
    }

private:
    xcb_window_t window_;
    xcb_atom_t property_;
    QEventLoop &wait_;
};

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

void RefreshX11EventTime()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers as X11 too, but without a connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t property = InternAtom(connection, "_PALVERN_TIME_STAMP");
    if (property == XCB_ATOM_NONE)
        return;

    // A window of our own, never shown: Qt listens to property changes on every window it makes.
    QWindow window;
    window.create();
    const auto id = static_cast<xcb_window_t>(window.winId());

    QEventLoop wait;
    PropertyNoticeWatch watch(id, property, wait);
    qGuiApp->installNativeEventFilter(&watch);
    // Appending nothing changes nothing but still makes the server send its notice.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, property, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
    // The server answers at once; the limit only guards against a notice that never comes.
    QTimer::singleShot(2000, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    qGuiApp->removeNativeEventFilter(&watch);
}

#else

void RefreshX11EventTime() {}

#endif
