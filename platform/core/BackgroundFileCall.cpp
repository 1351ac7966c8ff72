#include "platform/core/BackgroundFileCall.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
std::atomic<int> underWay{0};
} // namespace

// What the file thread shares with the object that asked. The object is cleared, under the lock, as
// it goes, so that the thread never posts to an object being destroyed; whoever ends the call (the
// thread, the hand-back or the object going) ends it once.
struct BackgroundFileCall::Link {
    std::mutex mutex;
    BackgroundFileCall* asker = nullptr;
    std::atomic_bool running = false;

    void end()
    {
        if (running.exchange(false))
            --underWay;
    }
};

namespace {

// One thread for every call, started at the first and never ended nor joined: it may be stuck in a
// call on a stalled file system when the program ends. Made once and never destroyed, so that it
// outlives every static object the end of the program destroys.
class FileThread {
public:
    void run(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_started) {
                std::thread([this] { work(); }).detach();
                m_started = true;
            }
            m_jobs.push_back(std::move(job));
        }
        // Woken after the lock is free, the thread need not wait for it.
        m_wake.notify_one();
    }

private:
    [[noreturn]] void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_started = false;
};

FileThread& fileThread()
{
    static FileThread* const thread = new FileThread;
    return *thread;
}

} // namespace

BackgroundFileCall::BackgroundFileCall(QObject* parent) : QObject(parent), m_link(std::make_shared<Link>())
{
    m_link->asker = this;
}

BackgroundFileCall::~BackgroundFileCall()
{
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->asker = nullptr;
    }
    // A result posted already goes with this object's pending events.
    m_link->end();
}

bool BackgroundFileCall::isRunning() const
{
    return m_link->running;
}

bool BackgroundFileCall::startCall(std::function<bool()> call, std::function<void()> done)
{
    if (m_link->running)
        return false;
    m_link->running = true;
    ++underWay;
    m_done = std::move(done);
    fileThread().run([link = m_link, call = std::move(call)] {
        if (!call()) {
            link->end();
            return;
        }
        const std::lock_guard lock(link->mutex);
        if (BackgroundFileCall* asker = link->asker)
            QMetaObject::invokeMethod(
                asker, [asker] { asker->handBack(); }, Qt::QueuedConnection);
    });
    return true;
}

void BackgroundFileCall::handBack()
{
    m_link->end();
    // Taken first: `done` may start the next call.
    const std::function<void()> done = std::exchange(m_done, {});
    done();
}

int BackgroundFileCall::callsUnderWay()
{
    return underWay;
}
