#pragma once

#include <QEventLoop>

class QObject;

// A wait during which the event loop keeps running, so windows keep painting, answering the window
// manager and taking input, and timers keep firing, while a handler waits for something (a script,
// say). The handler that waits stays on the stack below whatever runs meanwhile, so a window closed
// meanwhile must not be deleted under it: windows closed while a hold lives are deleted only once no
// hold is left, after the handler that held last has returned.
class EventLoopWait {
public:
    // Every wait holds. A handler that waits more than once, or goes on with its window after a
    // wait, holds for the whole of its run.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    EventLoopWait();
    EventLoopWait(const EventLoopWait&) = delete;
    EventLoopWait& operator=(const EventLoopWait&) = delete;

    // Runs the event loop until quit(). False when it ended because the program is quitting, which
    // ends every running event loop and lets no new one start.
    bool exec();
    // Ends exec(), or makes it return at once when it has not started yet.
    void quit();

    // Whether some wait or hold is in progress.
    static bool isWaiting();
    // Deletes the object once control is back in the event loop and no hold is left.
    static void deleteWhenIdle(QObject* object);

private:
    Hold m_hold;
    QEventLoop m_loop;
    bool m_quitRequested = false;
};
