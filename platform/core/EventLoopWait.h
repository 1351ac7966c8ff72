#pragma once

#include <QEventLoop>
#include <QList>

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

    // The waits of one piece of work, which can be given up together while the program goes on: the
    // waits its own code starts while this lives, not those of handlers that run while it waits.
    class Interruptible {
    public:
        Interruptible();
        ~Interruptible();
        Interruptible(const Interruptible&) = delete;
        Interruptible& operator=(const Interruptible&) = delete;

        // Ends its waits in progress, and from now on each of its waits returns at once.
        void interrupt();
        bool isInterrupted() const { return m_interrupted; }

    private:
        friend class EventLoopWait;
        Interruptible* m_outer;
        QList<QEventLoop*> m_loops;
        bool m_interrupted = false;
    };

    EventLoopWait();
    EventLoopWait(const EventLoopWait&) = delete;
    EventLoopWait& operator=(const EventLoopWait&) = delete;

    // Runs the event loop until quit(). False when it ended because the program is quitting, which
    // ends every running event loop and lets no new one start, or because its work was interrupted.
    bool exec();
    // Ends exec(), or makes it return at once when it has not started yet.
    void quit();

    // Whether some wait or hold is in progress.
    static bool isWaiting();
    // One pass over the pending events, holding meanwhile: the cooperative yield of a handler that
    // loops.
    static void yield();
    // Deletes the object once control is back in the event loop and no hold is left.
    static void deleteWhenIdle(QObject* object);

private:
    Hold m_hold;
    QEventLoop m_loop;
    // The work this wait belongs to, if it can be interrupted.
    Interruptible* m_work;
    bool m_quitRequested = false;
};
