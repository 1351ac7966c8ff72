#pragma once

#include <QString>

#include <sys/types.h>

// An X server (Xvfb) with a window manager (openbox) on it, for the tests that need a real desktop.
// The server takes the first free display, so that test runs side by side never share one, and
// DISPLAY names it. It is ready when the constructor returns; the window manager may still be
// starting. Both end with the object.
class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool isReady() const { return m_ready; }
    // Whether a window manager has taken the screen and finished starting: its check window is on
    // the root window and has the input focus.
    static bool hasWindowManager();

private:
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    bool m_ready = false;
};
