#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the test process with a message when the scope it guards has not been left within the time
// given: for a step that could hang inside a system call, where no timer of the event loop fires.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, QByteArray what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_left;
    bool m_done = false;
    std::thread m_thread;
};
