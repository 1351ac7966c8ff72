#include "platform/core/EventLoopWait.h"

#include <QPointer>

#include <utility>

namespace {
int g_holds = 0;

QList<QPointer<QObject>>& pendingDeletions()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}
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

EventLoopWait::EventLoopWait() = default;

bool EventLoopWait::exec()
{
    if (!m_quitRequested)
        m_loop.exec();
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

void EventLoopWait::deleteWhenIdle(QObject* object)
{
    if (g_holds == 0)
        object->deleteLater();
    else if (!pendingDeletions().contains(object))
        pendingDeletions().append(object);
}
