#include "platform/core/BackgroundFileCall.h"
#include "platform/core/ProcessDeadline.h"
#include "platform/core/TimeLimitedCall.h"
#include "tests/support/Patience.h"

#include <QTest>

#include <condition_variable>
#include <memory>
#include <mutex>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// A call that returns only once the test lets it, as one on a file system that stalls; shared with
// the thread, which may outlive the test's scope.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void pass()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};
} // namespace

// Calls that may wait on a stalled file system, made where nothing waits for them longer than it
// may: in the background with the answer on the event loop, or on a thread of their own within a
// limit; and the process's end by a deadline, whatever its threads do then.
class TestBackgroundCalls : public QObject {
    Q_OBJECT
private slots:
    void answersOnTheEventLoopOneCallAtATime();
    void answersNoAskerThatHasGone();
    void callWithinGivesUpACallThatStalls();
    void processEndsAtItsDeadlineWhateverItsThreadsDo();
};

void TestBackgroundCalls::answersOnTheEventLoopOneCallAtATime()
{
    const auto gate = std::make_shared<Gate>();
    BackgroundFileCall call;
    std::optional<int> answer;
    QVERIFY(call.start(
        [gate] {
            gate->pass();
            return std::optional(7);
        },
        [&answer](int result) { answer = result; }));
    QVERIFY(call.isRunning());
    QVERIFY(!call.start([] { return std::optional(8); }, [&answer](int result) { answer = result; }));
    gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), Patience);
    QCOMPARE(*answer, 7);
    QVERIFY(!call.isRunning());
    QCOMPARE(BackgroundFileCall::callsUnderWay(), 0);

    // Nothing to tell: the call ends without a word.
    answer.reset();
    QVERIFY(call.start([] { return std::optional<int>(); }, [&answer](int result) { answer = result; }));
    QTRY_VERIFY_WITH_TIMEOUT(!call.isRunning(), Patience);
    QVERIFY(!answer);
    QCOMPARE(BackgroundFileCall::callsUnderWay(), 0);
}

void TestBackgroundCalls::answersNoAskerThatHasGone()
{
    const auto gate = std::make_shared<Gate>();
    bool answeredTheGone = false;
    {
        BackgroundFileCall gone;
        QVERIFY(gone.start(
            [gate] {
                gate->pass();
                return std::optional(true);
            },
            [&answeredTheGone](bool) { answeredTheGone = true; }));
    }
    QCOMPARE(BackgroundFileCall::callsUnderWay(), 0);
    BackgroundFileCall next;
    bool answeredTheNext = false;
    QVERIFY(
        next.start([] { return std::optional(true); }, [&answeredTheNext](bool) { answeredTheNext = true; }));
    gate->release();
    // The calls run in the order they were asked, and are handed back in that order.
    QTRY_VERIFY_WITH_TIMEOUT(answeredTheNext, Patience);
    QVERIFY(!answeredTheGone);
}

void TestBackgroundCalls::callWithinGivesUpACallThatStalls()
{
    QVERIFY(callWithin(std::chrono::milliseconds(Patience), [] {}));
    const auto gate = std::make_shared<Gate>();
    QVERIFY(!callWithin(10ms, [gate] { gate->pass(); }));
    gate->release();
}

void TestBackgroundCalls::processEndsAtItsDeadlineWhateverItsThreadsDo()
{
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        endProcessAt(std::chrono::steady_clock::now() + 10ms, 3);
        // Stuck for good, as in a call on a file system that never answers.
        for (;;)
            ::pause();
    }
    int status = 0;
    const bool ended = QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, Patience);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    QVERIFY(ended);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 3);
}

QTEST_GUILESS_MAIN(TestBackgroundCalls)
#include "TestBackgroundCalls.moc"
