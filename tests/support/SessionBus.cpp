#include "tests/support/SessionBus.h"

#include <cstdlib>

SessionBus::SessionBus()
    : m_daemon({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"})
{
    if (m_daemon.readyLine().empty())
        return;
    // The address stays once the bus has ended, so that nothing started later in this process falls
    // back to a bus of its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", m_daemon.readyLine().c_str(), 1);
    m_ready = true;
}
