#pragma once

#include <QObject>
#include <QTimer>

// A timer of a window. Mode 0 is off, 1 fires once, 2 fires repeatedly every period; it runs
// from the moment it is created with a mode other than 0.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, int mode, int periodMilliseconds);

    int mode() const { return m_mode; }
    void setMode(int mode);
    int period() const { return m_timer.interval(); }
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void action();

private:
    QTimer m_timer;
    int m_mode = 0;
};
