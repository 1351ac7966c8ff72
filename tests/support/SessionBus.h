#pragma once

#include "tests/support/BackgroundProcess.h"

// A session bus of its own (dbus-daemon with the session configuration), which
// DBUS_SESSION_BUS_ADDRESS names once it takes connections, for whatever this process starts on an
// X display from then on. Without an address there, libdbus would start a bus of its own for each
// such process (X11 autolaunch), one that outlives it and lives as long as the display. The bus
// ends with this object.
class SessionBus {
public:
    SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool isReady() const { return m_ready; }

private:
    BackgroundProcess m_daemon;
    bool m_ready = false;
};
