/*
 * Tests EventLoopWait, a nested event loop that exec runs until quit ends it. exec returns true
 * when quit ended it and false when the application's exit ended it. A constructed wait or a Hold
 * makes isWaiting true. Objects passed to deleteWhenIdle are only destroyed by deferred-delete
 * processing once no wait or hold remains.
 */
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
    // isWaiting is already true once the wait is constructed, before exec has started its loop.
    QVERIFY(EventLoopWait::isWaiting());
    QVERIFY(wait.exec());
    QCOMPARE(ticks, 3);
}

void TestEventLoopWait::quitBeforeExecReturnsAtOnce()
{
    EventLoopWait wait;
    // A quit that comes before exec is kept, so exec returns true at once instead of blocking.
    wait.quit();
    QVERIFY(wait.exec());
}

// Quitting ends every running event loop, a wait's included; the wait then tells its caller.
void TestEventLoopWait::programQuittingEndsTheWait()
{
    std::optional<bool> ended;
    QTimer::singleShot(0, [&] {
        // The exit is queued from inside the outer callback, so it fires while the wait's nested
        // loop runs; that wait's exec gives false, and the application's exec still returns the
        // exit code 0.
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
        // Flushing deferred deletes here leaves the object alive, because the outer Hold still
        // stands after the inner wait has ended.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(object);
    }
    QVERIFY(!EventLoopWait::isWaiting());
    // With the hold gone, isWaiting is false and the same flush now destroys the object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!object);

    object = new QObject;
    // With nothing waiting, one flush of deferred deletes is enough to destroy the object.
    EventLoopWait::deleteWhenIdle(object);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!object);
}

QTEST_GUILESS_MAIN(TestEventLoopWait)
#include "TestEventLoopWait.moc"
