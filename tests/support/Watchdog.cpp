/*
 * A thread waits up to the limit for the destructor to set m_done; if the limit passes first,
 * qFatal ends the process.
 */
#include "tests/support/Watchdog.h"

#include <QtGlobal>

// m_thread is the last member, so the mutex, condition variable and flag exist before the thread
// starts.
Watchdog::Watchdog(std::chrono::seconds limit, QByteArray what)
    : m_thread([this, limit, what = std::move(what)] {
          std::unique_lock lock(m_mutex);
          if (!m_left.wait_for(lock, limit, [this] { return m_done; }))
              qFatal("%s did not end within %lld seconds", what.constData(), qlonglong(limit.count()));
      })
{}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_left.notify_all();
    m_thread.join();
}
