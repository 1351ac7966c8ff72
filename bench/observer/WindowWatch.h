#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <string>

// Watches the X display for top-level windows being mapped, from outside the program that owns them.
class WindowWatch {
public:
    WindowWatch() = default;
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Connects to $DISPLAY and listens to the root window's children; empty on success, else why not.
    std::string connect();
    int fd() const;
    // Reads every event waiting; true once a top-level window of that process has been mapped.
    bool mappedWindowOf(pid_t pid);
    // The title of the window found, as the window manager would read it.
    const std::string& title() const { return m_title; }

private:
    bool belongsTo(xcb_window_t window, pid_t pid);
    std::string readTitle(xcb_window_t window);
    xcb_atom_t atom(const char* name);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_nameAtom = 0;
    std::string m_title;
};
