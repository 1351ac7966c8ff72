/*
 * Connects to the X server through XCB and selects substructure notification on the root window,
 * so the mapping of every top-level window arrives as a MapNotify event. A mapped window is
 * matched to a process through its _NET_WM_PID property, and its title is read from _NET_WM_NAME.
 * connect must succeed before fd or mappedWindowOf are used; the caller waits on fd and then calls
 * mappedWindowOf to drain the queue. Every reply is freed through Reply.
 */
#include "WindowWatch.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// XCB replies and events are malloc'd for the caller to free; this pointer frees them when it
// leaves scope.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> owned(T* reply)
{
    return Reply<T>(reply, &std::free);
}

} // namespace

WindowWatch::~WindowWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::string WindowWatch::connect()
{
    int screenNumber = 0;
    // A null display name makes XCB read $DISPLAY and set screenNumber to its default screen; a
    // failed connection is still an object to check and disconnect.
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return "cannot connect to the X display " + std::string(std::getenv("DISPLAY") ?: "(unset)");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps the roots iterator to the default screen, e.g. twice for ":0.2".
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_pidAtom = atom("_NET_WM_PID");
    m_nameAtom = atom("_NET_WM_NAME");

    // Substructure notification on the root reports its children, which are the top-level windows.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    if (auto error = owned(xcb_request_check(m_connection, cookie)))
        return "cannot watch the root window (X error " + std::to_string(error->error_code) + ")";
    return {};
}

int WindowWatch::fd() const
{
    return xcb_get_file_descriptor(m_connection);
}

bool WindowWatch::mappedWindowOf(pid_t pid)
{
    bool found = false;
    // Keeps reading after a match so that every queued event is consumed; only the first matching
    // window sets the title.
    while (auto event = owned(xcb_poll_for_event(m_connection))) {
        // The high bit marks events sent by another client; masking it lets those count as well.
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY || found)
            continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        // Menus and tooltips bypass the window manager; a window of the program's own is what counts.
        if (map->override_redirect || !belongsTo(map->window, pid))
            continue;
        m_title = readTitle(map->window);
        found = true;
    }
    return found;
}

bool WindowWatch::belongsTo(xcb_window_t window, pid_t pid)
{
    // Asks for one 32-bit unit of type CARDINAL; a missing property or another type gives a value
    // length of 0, so the window does not match.
    auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4 &&
           *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) == uint32_t(pid);
}

std::string WindowWatch::readTitle(xcb_window_t window)
{
    auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, m_nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

xcb_atom_t WindowWatch::atom(const char* name)
{
    auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    // XCB_ATOM_NONE when the server gave no reply.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
