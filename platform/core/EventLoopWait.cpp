#include "platform/core/EventLoopWait.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace {
int g_holds = 0;
// The interruptible work whose own code runs now; none while the event loop runs other handlers.
EventLoopWait::Interruptible* g_currentWork = nullptr;

QList<QPointer<QObject>>& pendingDeletions()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

// Whatever runs in a nested event loop belongs to no interruptible work until it declares its own.
class OutsideTheWork {
public:
    OutsideTheWork() : m_work(std::exchange(g_currentWork, nullptr)) {}
    ~OutsideTheWork() { g_currentWork = m_work; }
    OutsideTheWork(const OutsideTheWork&) = delete;
    OutsideTheWork& operator=(const OutsideTheWork&) = delete;

private:
    EventLoopWait::Interruptible* m_work;
};
} // namespace

EventLoopWait::Hold::Hold()
{
    ++g_holds;
}

EventLoopWait::Hold::~Hold()
{
    if (--g_holds > 0)
        return;
    // Posted from within the handler that held last, Qt deletes them only once that handler has
    // returned to its event loop.
    const QList<QPointer<QObject>> objects = std::exchange(pendingDeletions(), {});
    for (const QPointer<QObject>& object : objects) {
        if (object)
            object->deleteLater();
    }
}

EventLoopWait::Interruptible::Interruptible() : m_outer(std::exchange(g_currentWork, this)) {}

EventLoopWait::Interruptible::~Interruptible()
{
    g_currentWork = m_outer;
}

void EventLoopWait::Interruptible::interrupt()
{
    m_interrupted = true;
    for (QEventLoop* loop : std::as_const(m_loops))
        loop->quit();
}

EventLoopWait::EventLoopWait() : m_work(g_currentWork) {}

bool EventLoopWait::exec()
{
    if (m_quitRequested || (m_work && m_work->m_interrupted))
        return m_quitRequested;
    if (m_work)
        m_work->m_loops.append(&m_loop);
    {
        const OutsideTheWork outside;
        m_loop.exec();
    }
    if (m_work)
        m_work->m_loops.removeOne(&m_loop);
    return m_quitRequested;
}

void EventLoopWait::quit()
{
    m_quitRequested = true;
    m_loop.quit();
}

bool EventLoopWait::isWaiting()
{
    return g_holds > 0;
}

void EventLoopWait::yield()
{
    const Hold hold;
    const OutsideTheWork outside;
    QCoreApplication::processEvents();
}

void EventLoopWait::deleteWhenIdle(QObject* object)
{
    if (g_holds == 0)
        object->deleteLater();
    else if (!pendingDeletions().contains(object))
        pendingDeletions().append(object);
}
