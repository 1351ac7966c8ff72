/*
 * An event filter on the window appends its state at each WindowStateChange, and saw asks whether
 * any logged state holds the flag.
 */
#include "tests/support/WindowStateLog.h"

#include <QEvent>
#include <QWidget>

WindowStateLog::WindowStateLog(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool WindowStateLog::saw(Qt::WindowState state) const
{
    // Qt::WindowNoState is zero, so saw never reports it.
    for (const Qt::WindowStates states : m_states) {
        if (states & state)
            return true;
    }
    return false;
}

bool WindowStateLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        m_states << m_window->windowState();
    return false;
}
