#include "platform/desktop/X11PiecewiseAnswer.h"

#include "platform/desktop/TextInPieces.h"

#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb) && PALVERN_HAVE_XCB

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// How long the other program may take to ask for the next piece before the transfer is
// dropped.
constexpr int AskMilliseconds = 5000;
// The most code units of a piece (at most three bytes each in UTF-8).
constexpr qsizetype PieceUnits = 256 * 1024;

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Sees the requests for the clipboard's and the selection's text before Qt does, and answers
// those for UTF-8 text of data still being read itself: the INCR protocol of the X11 clipboard
// conventions, one piece each time the other program has taken the one before (deleted the
// property). Everything else is Qt's.
class PiecewiseAnswer : public QAbstractNativeEventFilter
{
public:
    explicit PiecewiseAnswer(xcb_connection_t *connection)
        : connection_(connection)
        , clipboard_(InternAtom(connection, "CLIPBOARD"))
        , incr_(InternAtom(connection, "INCR"))
        , utf8String_(InternAtom(connection, "UTF8_STRING"))
        , utf8Plain_(InternAtom(connection, "text/plain;charset=utf-8"))
    {
        const uint32_t longest = xcb_get_maximum_request_length(connection) * 4;
        pieceUnits_ = std::clamp<qsizetype>((qsizetype(longest) - 1024) / 3, 1024, PieceUnits);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            return Requested(*reinterpret_cast<const xcb_selection_request_event_t *>(event));
        case XCB_PROPERTY_NOTIFY:
            return Taken(*reinterpret_cast<const xcb_property_notify_event_t *>(event));
        default:
            return false;
        }
    }

private:
    struct Running
    {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t target;
        std::unique_ptr<TextInPieces::Transfer> transfer;
        QDeadlineTimer asked;
    };

    bool Requested(const xcb_selection_request_event_t &request)
    {
        QClipboard::Mode mode;
        if (request.selection == clipboard_)
            mode = QClipboard::Clipboard;
        else if (request.selection == XCB_ATOM_PRIMARY)
            mode = QClipboard::Selection;
        else
            return false;
        if (request.target == XCB_NONE ||
            (request.target != utf8String_ && request.target != utf8Plain_))
            return false;
        const auto *pieces =
            dynamic_cast<const TextInPieces *>(QGuiApplication::clipboard()->mimeData(mode));
        std::unique_ptr<TextInPieces::Transfer> transfer =
            pieces ? pieces->StartTransfer() : nullptr;
        if (!transfer)
            return false;
        std::erase_if(running_, [](const Running &old) { return old.asked.hasExpired(); });
        // A client of old asks with no property: the target is the property then.
        const xcb_atom_t property = request.property ? request.property : request.target;
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &events);
        const uint32_t atLeast = 0;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_,
                            32, 1, &atLeast);
        xcb_selection_notify_event_t notify = {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(connection_);
        running_.push_back({request.requestor, property, request.target, std::move(transfer),
                            QDeadlineTimer(AskMilliseconds)});
        return true;
    }

    bool Taken(const xcb_property_notify_event_t &notice)
    {
        const auto running = std::find_if(running_.begin(), running_.end(), [&](const Running &r) {
            return r.requestor == notice.window && r.property == notice.atom;
        });
        if (running == running_.end())
            return false;
        // Only the other program's deleting the property asks for the next piece.
        if (notice.state != XCB_PROPERTY_DELETE)
            return true;
        const QByteArray piece = running->transfer->Next(pieceUnits_);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, running->requestor,
                            running->property, running->target, 8, uint32_t(piece.size()),
                            piece.constData());
        if (piece.isEmpty()) {
            // The empty piece ends it.
            const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection_, running->requestor, XCB_CW_EVENT_MASK, &none);
            running_.erase(running);
        } else {
            running->asked = QDeadlineTimer(AskMilliseconds);
        }
        xcb_flush(connection_);
        return true;
    }

    xcb_connection_t *const connection_;
    const xcb_atom_t clipboard_;
    const xcb_atom_t incr_;
    const xcb_atom_t utf8String_;
    const xcb_atom_t utf8Plain_;
    qsizetype pieceUnits_;
    std::vector<Running> running_;
};

} // namespace

void AnswerX11InPieces()
{
    static std::unique_ptr<PiecewiseAnswer> answer;
    if (answer || !qGuiApp)
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers as X11 too, but without a connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    answer = std::make_unique<PiecewiseAnswer>(connection);
    qGuiApp->installNativeEventFilter(answer.get());
    QObject::connect(qGuiApp, &QObject::destroyed, [] { answer.reset(); });
}

#else

void AnswerX11InPieces() {}

#endif
