/*
 * Wraps a QTimer whose timeout raises action; setMode picks single-shot or repeating and restarts
 * the count, or stops it for 0.
 */
#include "platform/core/Timer.h"

Timer::Timer(QObject* parent, int mode, int periodMilliseconds) : QObject(parent)
{
    m_timer.setInterval(periodMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &Timer::action);
    setMode(mode);
}

void Timer::setMode(int mode)
{
    m_mode = mode;
    m_timer.setSingleShot(mode == 1);
    if (mode == 0)
        m_timer.stop();
    else
        m_timer.start();
}
