// The longest freeze of an X11 window, as a window manager sees it: sends the window a
// _NET_WM_PING every 10 ms and times each answer. A client answers a ping from its event loop,
// so the longest round trip is the longest the window left the user without an answer.
//
//   bench-x11-ping WINDOW      (WINDOW in decimal or 0x hex; DISPLAY names the server)
//
// Reads commands on standard input, one a line, and answers each on standard output:
//   sync         waits until the window answers a ping sent now (it has handled every event
//                sent to it before), then prints "synced"
//   mark NAME    prints "NAME freeze=SECONDS", the longest round trip since the last mark (a
//                ping still unanswered counts with its age), and starts over
// Ends at the end of its input.

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-x11-ping WINDOW\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench-x11-ping: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    // The answer is sent to the root window, for whoever listens to its structure (Qt) or its
    // substructure (the ping's definition).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    std::map<uint32_t, Clock::time_point> waiting; // pings sent, by their stamp
    uint32_t next = 1;
    double longest = 0;
    uint32_t syncing = 0; // the stamp whose answer a sync waits for
    Clock::time_point lastSent = start - std::chrono::seconds(1);
    std::string input;

    const auto send = [&] {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = next;
        event.data.data32[2] = window;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
        lastSent = Clock::now();
        waiting[next] = lastSent;
        return next++;
    };

    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - lastSent >= std::chrono::milliseconds(10))
            send();
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {0, POLLIN, 0}};
        const auto wait = std::chrono::milliseconds(10) - (Clock::now() - lastSent);
        poll(fds, 2,
             int(std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(wait).count())));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if (getenv("PINGDEBUG")) fprintf(stderr, "event %d\n", event->response_type);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *answer = reinterpret_cast<xcb_client_message_event_t *>(event);
                const auto found = waiting.find(answer->data.data32[1]);
                if (answer->data.data32[0] == ping && found != waiting.end()) {
                    longest = std::max(longest, Seconds(Clock::now() - found->second));
                    if (found->first == syncing) {
                        syncing = 0;
                        std::printf("synced\n");
                        std::fflush(stdout);
                    }
                    waiting.erase(waiting.begin(), std::next(found));
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        if (!(fds[1].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[256];
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got <= 0)
            return 0;
        input.append(buffer, size_t(got));
        for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
            const std::string line = input.substr(0, end);
            if (line == "sync") {
                syncing = send();
            } else if (line.rfind("mark ", 0) == 0) {
                double age = 0;
                if (!waiting.empty())
                    age = Seconds(Clock::now() - waiting.begin()->second);
                std::printf("%s freeze=%.3f\n", line.substr(5).c_str(), std::max(longest, age));
                std::fflush(stdout);
                longest = 0;
            }
        }
    }
}
