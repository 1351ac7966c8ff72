#include "platform/core/EventLoopWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

class TestEventLoopWait : public QObject {
    Q_OBJECT
private slots:
    void runsTheEventLoopUntilQuit();
    void quitBeforeExecReturnsAtOnce();
    void programQuittingEndsTheWait();
    void closedObjectsOutliveEveryHold();
    void interruptEndsOnlyTheWorksWaits();
};

void TestEventLoopWait::runsTheEventLoopUntilQuit()
{
    EventLoopWait wait;
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            wait.quit();
    });
    timer.start(1);
    QVERIFY(EventLoopWait::isWaiting());
    QVERIFY(wait.exec());
    QCOMPARE(ticks, 3);
}

void TestEventLoopWait::quitBeforeExecReturnsAtOnce()
{
    EventLoopWait wait;
    wait.quit();
    QVERIFY(wait.exec());
}

// Quitting ends every running event loop, a wait's included; the wait then tells its caller.
void TestEventLoopWait::programQuittingEndsTheWait()
{
    std::optional<bool> ended;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        EventLoopWait wait;
        ended = wait.exec();
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(ended, std::optional(false));
}

void TestEventLoopWait::closedObjectsOutliveEveryHold()
{
    QVERIFY(!EventLoopWait::isWaiting());
    QPointer<QObject> object = new QObject;
    {
        const EventLoopWait::Hold outer;
        {
            EventLoopWait inner;
            QTimer::singleShot(0, [&] {
                EventLoopWait::deleteWhenIdle(object);
                inner.quit();
            });
            QVERIFY(inner.exec());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(object);
    }
    QVERIFY(!EventLoopWait::isWaiting());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!object);

    object = new QObject;
    EventLoopWait::deleteWhenIdle(object);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!object);
}

// Given up, the work's waits in progress end, and so does every wait its code starts until it is
// over; the waits of handlers that run meanwhile, and every wait once the work is over, run as before.
void TestEventLoopWait::interruptEndsOnlyTheWorksWaits()
{
    const auto waitsUntilQuit = [] {
        EventLoopWait wait;
        QTimer::singleShot(0, [&wait] { wait.quit(); });
        return wait.exec();
    };
    {
        EventLoopWait::Interruptible work;
        std::optional<bool> othersWait;
        std::optional<bool> othersWaitAfterTheInterruption;
        EventLoopWait worksWait;
        QTimer::singleShot(0, [&] {
            // Another handler, run while the work waits, waits for something of its own.
            EventLoopWait others;
            QTimer::singleShot(0, [&] {
                work.interrupt();
                // Ends the work's wait, which returns once this handler is done.
                othersWaitAfterTheInterruption = waitsUntilQuit();
                others.quit();
            });
            othersWait = others.exec();
        });
        QVERIFY(!worksWait.exec());
        QCOMPARE(othersWait, std::optional(true));
        QCOMPARE(othersWaitAfterTheInterruption, std::optional(true));
        QVERIFY(work.isInterrupted());
        EventLoopWait later;
        QVERIFY(!later.exec());
    }
    QVERIFY(waitsUntilQuit());
    {
        // A work that is never interrupted waits as any other.
        const EventLoopWait::Interruptible work;
        QVERIFY(waitsUntilQuit());
    }
}

QTEST_GUILESS_MAIN(TestEventLoopWait)
#include "TestEventLoopWait.moc"
