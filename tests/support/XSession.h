#pragma once

#include "tests/support/BackgroundProcess.h"
#include "tests/support/SessionBus.h"

#include <memory>

// An X server (Xvfb) with a window manager (openbox) on it and a session bus, for the tests that
// need a real desktop. The server takes the first free display, so that test runs side by side
// never share one, and DISPLAY names it. It is ready when the constructor returns; the window
// manager may still be starting. All end with the object.
class XSession {
public:
    XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool isReady() const { return m_ready; }
    // Whether a window manager has taken the screen and finished starting: its check window is on
    // the root window and has the input focus.
    static bool hasWindowManager();

private:
    // Started in this order and ended in the reverse, the window manager first. The server writes the
    // display number it took once it accepts connections.
    BackgroundProcess m_server{
        {"Xvfb", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-displayfd", "{fd}"}};
    SessionBus m_bus;
    std::unique_ptr<BackgroundProcess> m_windowManager;
    bool m_ready = false;
};
