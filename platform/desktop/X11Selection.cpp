#include "X11Selection.h"

#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb) && PALVERN_HAVE_XCB

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// How long the owner may take to answer one request; a transfer of any size is made of many.
constexpr int AnswerMilliseconds = 5000;

struct Free
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

class Connection
{
public:
    Connection()
        : connection_(xcb_connect(nullptr, nullptr))
    {}
    ~Connection() { xcb_disconnect(connection_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    xcb_connection_t *get() const { return connection_; }
    bool Ok() const { return !xcb_connection_has_error(connection_); }

    xcb_atom_t Atom(const char *name) const { return InternAtom(connection_, name); }

    // The next event of the given type, or none when the owner takes too long.
    Reply<xcb_generic_event_t> Next(uint8_t type) const
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
                if ((event->response_type & 0x7f) == type)
                    return Reply<xcb_generic_event_t>(event);
                std::free(event);
            }
            pollfd fd = {xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (!Ok() || poll(&fd, 1, AnswerMilliseconds) <= 0)
                return nullptr;
        }
    }

private:
    xcb_connection_t *connection_;
};

// The property's whole value, deleted as it is read (which asks an INCR owner for the next
// piece); its type in type.
std::optional<QByteArray> TakeProperty(const Connection &c, xcb_window_t window,
                                       xcb_atom_t property, xcb_atom_t &type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c.get(),
                               xcb_get_property(c.get(), 1, window, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                               nullptr));
    if (!reply)
        return std::nullopt;
    type = reply->type;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<QByteArray> Read(const Connection &c, xcb_window_t window, xcb_atom_t selection,
                               xcb_atom_t target, xcb_atom_t property)
{
    xcb_convert_selection(c.get(), window, selection, target, property, XCB_CURRENT_TIME);
    xcb_flush(c.get());
    const auto notice = c.Next(XCB_SELECTION_NOTIFY);
    if (!notice)
        return std::nullopt;
    if (reinterpret_cast<xcb_selection_notify_event_t *>(notice.get())->property == XCB_NONE)
        return std::nullopt; // not offered as that target
    xcb_atom_t type = XCB_ATOM_NONE;
    std::optional<QByteArray> value = TakeProperty(c, window, property, type);
    if (!value || type != c.Atom("INCR"))
        return value;
    // In pieces: each new value of the property is the next one, an empty one the end. The
    // value of INCR is at least the size.
    QByteArray whole;
    if (value->size() >= 4)
        whole.reserve(*reinterpret_cast<const uint32_t *>(value->constData()));
    for (;;) {
        const auto change = c.Next(XCB_PROPERTY_NOTIFY);
        if (!change)
            return std::nullopt;
        const auto *property_notify = reinterpret_cast<xcb_property_notify_event_t *>(change.get());
        if (property_notify->atom != property || property_notify->state != XCB_PROPERTY_NEW_VALUE)
            continue;
        const std::optional<QByteArray> piece = TakeProperty(c, window, property, type);
        if (!piece)
            return std::nullopt;
        if (piece->isEmpty())
            return whole;
        whole += *piece;
    }
}

std::optional<QByteArray> Transfer(bool clipboard)
{
    const Connection c;
    if (!c.Ok())
        return std::nullopt;
    const xcb_atom_t selection = clipboard ? c.Atom("CLIPBOARD") : xcb_atom_t(XCB_ATOM_PRIMARY);
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c.get(), xcb_get_selection_owner(c.get(), selection), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return std::nullopt;

    // A window of its own, never shown, to receive the text on.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    const xcb_window_t window = xcb_generate_id(c.get());
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    const xcb_atom_t property = c.Atom("_PALVERN_PASTE");
    for (const char *target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
        if (std::optional<QByteArray> bytes = Read(c, window, selection, c.Atom(target), property))
            return bytes;
    }
    return std::nullopt;
}

// Whether a window of this program's own connection owns the selection, as the server says now.
// Qt learns that another program took it only when it reads that event, which may still be on
// its way.
bool OwnedHere(xcb_connection_t *connection, bool clipboard)
{
    const xcb_atom_t selection =
        clipboard ? InternAtom(connection, "CLIPBOARD") : xcb_atom_t(XCB_ATOM_PRIMARY);
    if (selection == XCB_ATOM_NONE)
        return true;
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner)
        return true;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

} // namespace

std::optional<QString> ReadX11Selection(bool clipboard)
{
    // Only where the window itself is on X11 (the offscreen platform has no display).
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    // This program's own text is Qt's to give (and this would wait for its own answer).
    QClipboard *own = QGuiApplication::clipboard();
    if ((clipboard ? own->ownsClipboard() : own->ownsSelection()) &&
        OwnedHere(x11->connection(), clipboard))
        return std::nullopt;
    // A large text takes a while to come: the window repaints and answers the desktop
    // meanwhile, and takes the user's input when it is in.
    std::optional<QString> text;
    QEventLoop wait;
    const std::unique_ptr<QThread> reader(QThread::create([&] {
        if (const std::optional<QByteArray> bytes = Transfer(clipboard)) {
            // Every character kept, a byte order mark at the start too.
            QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            text = decode(*bytes);
        }
    }));
    QObject::connect(reader.get(), &QThread::finished, &wait, &QEventLoop::quit);
    reader->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    reader->wait();
    return text;
}

#else

std::optional<QString> ReadX11Selection(bool)
{
    return std::nullopt;
}

#endif
