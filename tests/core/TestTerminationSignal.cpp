/*
 * Checks that a TerminationSignal instance takes SIGTERM over while it lives, turning raised
 * signals into its received signal on the event loop. When the instance is destroyed, the handler,
 * mask and flags that SIGTERM had before are put back. init and cleanup save and restore the
 * harness's own SIGTERM action around each row, and countSignal counts calls to show whether a
 * caller's handler ran.
 */
#include "platform/core/TerminationSignal.h"
#include "tests/support/Patience.h"

#include <QSignalSpy>
#include <QTest>

#include <signal.h>

using SignalHandler = void (*)(int);
Q_DECLARE_METATYPE(SignalHandler)

namespace {

// Written by the signal handler and read by the test; volatile sig_atomic_t is the type a handler
// may write.
volatile sig_atomic_t g_caught = 0;

extern "C" void countSignal(int)
{
    g_caught = g_caught + 1;
}

// Passing null as the new action only reads SIGTERM's current action.
struct sigaction termAction()
{
    struct sigaction action {};
    ::sigaction(SIGTERM, nullptr, &action);
    return action;
}

} // namespace

class TestTerminationSignal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void takenOnTheEventLoopThenGivenBack_data();
    void takenOnTheEventLoopThenGivenBack();

private:
    // SIGTERM's action as found before each row, put back by cleanup.
    struct sigaction m_harness {};
};

void TestTerminationSignal::init()
{
    m_harness = termAction();
    g_caught = 0;
}

void TestTerminationSignal::cleanup()
{
    ::sigaction(SIGTERM, &m_harness, nullptr);
}

void TestTerminationSignal::takenOnTheEventLoopThenGivenBack_data()
{
    QTest::addColumn<SignalHandler>("handler");
    QTest::newRow("a handler of the caller's") << SignalHandler(countSignal);
    QTest::newRow("ignored") << SignalHandler(SIG_IGN);
    QTest::newRow("the default") << SignalHandler(SIG_DFL);
}

// What SIGTERM did before, with its mask and flags, it does again once the instance is gone.
void TestTerminationSignal::takenOnTheEventLoopThenGivenBack()
{
    QFETCH(SignalHandler, handler);
    struct sigaction before {};
    before.sa_handler = handler;
    sigemptyset(&before.sa_mask);
    sigaddset(&before.sa_mask, SIGUSR1);
    // SIGUSR1 in the mask and SA_NODEFER make the caller's action distinct, so the checks below
    // can tell that all of it was restored.
    before.sa_flags = SA_NODEFER;
    QCOMPARE(::sigaction(SIGTERM, &before, nullptr), 0);
    // The flags after are compared with what the system reports back here rather than with before.
    const struct sigaction installed = termAction();
    {
        TerminationSignal termination;
        QSignalSpy received(&termination, &TerminationSignal::received);
        QVERIFY(termAction().sa_handler != handler);
        // Both arrive before the event loop comes round: one request.
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(::raise(SIGTERM), 0);
        QVERIFY(received.wait(Patience));
        QCOMPARE(received.size(), 1);
        // The caller's handler is not called while the instance holds SIGTERM.
        QCOMPARE(g_caught, 0);
    }
    const struct sigaction after = termAction();
    QVERIFY(after.sa_handler == handler);
    QCOMPARE(after.sa_flags, installed.sa_flags);
    QVERIFY(sigismember(&after.sa_mask, SIGUSR1));
    // SIGUSR2 was never added, so the restored mask is the caller's and not a wider one.
    QVERIFY(!sigismember(&after.sa_mask, SIGUSR2));
    if (handler == SignalHandler(countSignal)) {
        // Only the counting handler is raised against: with SIG_DFL, raising SIGTERM would end the
        // test process.
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(g_caught, 1);
    }
}

QTEST_GUILESS_MAIN(TestTerminationSignal)
#include "TestTerminationSignal.moc"
