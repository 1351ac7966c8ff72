/*
 * Runs the run signal at the event loop's next turn on the calling thread, not on another thread.
 * Calling start while a run is pending does nothing.
 */
#include "platform/Thread.h"

#include <QEventLoop>
#include <QTimer>

Thread::Thread(QObject* parent) : QObject(parent) {}

void Thread::start()
{
    if (m_running)
        return;
    m_running = true;
    QTimer::singleShot(0, this, [this] {
        emit run();
        m_running = false;
    });
}

void Thread::sleep(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Spinning a local loop keeps events flowing during the wait.
    loop.exec();
}
