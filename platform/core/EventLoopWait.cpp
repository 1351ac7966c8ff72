#include "platform/core/EventLoopWait.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <utility>

namespace {
int g_holds = 0;
bool g_interrupted = false;

QList<QEventLoop*>& runningLoops()
{
    static QList<QEventLoop*> loops;
    return loops;
}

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
    g_interrupted = false;
    // Posted from within the handler that held last, Qt deletes them only once that handler has
    // returned to its event loop.
    const QList<QPointer<QObject>> objects = std::exchange(pendingDeletions(), {});
    for (const QPointer<QObject>& object : objects) {
        if (object)
            object->deleteLater();
    }
}

bool EventLoopWait::exec()
{
    if (m_quitRequested || g_interrupted)
        return m_quitRequested;
    runningLoops().append(&m_loop);
    m_loop.exec();
    runningLoops().removeOne(&m_loop);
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
    QCoreApplication::processEvents();
}

void EventLoopWait::interrupt()
{
    // Every wait holds: with no hold there is nothing to give up.
    if (g_holds == 0)
        return;
    g_interrupted = true;
    for (QEventLoop* loop : runningLoops())
        loop->quit();
}

void EventLoopWait::deleteWhenIdle(QObject* object)
{
    if (g_holds == 0)
        object->deleteLater();
    else if (!pendingDeletions().contains(object))
        pendingDeletions().append(object);
}
