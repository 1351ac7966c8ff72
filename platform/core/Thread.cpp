#include "platform/core/Thread.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

Thread::Thread(QObject* parent) : QObject(parent) {}

void Thread::start()
{
    if (m_running)
        return;
    m_running = true;
    QTimer::singleShot(0, this, [this] {
        // The body sleeps with the event loop running, so the window that owns the thread may be
        // gone by the time it returns.
        const QPointer<Thread> self(this);
        emit run();
        if (self)
            m_running = false;
    });
}

void Thread::sleep(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
