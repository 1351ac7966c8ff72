#pragma once

#include <QObject>

// A cooperative thread: its Run event is raised on the event loop, and its body lets the loop go
// on while it sleeps, so windows and timers keep working meanwhile.
class Thread : public QObject {
    Q_OBJECT
public:
    explicit Thread(QObject* parent);

    // Raises Run from the event loop; a thread that runs already is left alone.
    void start();
    bool isRunning() const { return m_running; }
    // Pauses the body while the event loop goes on.
    static void sleep(int milliseconds);

signals:
    void run();

private:
    bool m_running = false;
};
