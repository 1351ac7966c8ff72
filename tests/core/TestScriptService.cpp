/*
 * Tests ScriptService against fixture scripts copied into a temporary package, with
 * ApplicationPackage::Executable replaced by a StandIn that points at the package's bin/program,
 * so the service looks for scripts in the Resources/Scripts folder beside it. Scripts are
 * addressed by a number. run() returns a ScriptResult while the event loop keeps turning; start()
 * returns at once and delivers the result to a callback tied to a context object. The tests check
 * that arguments arrive unchanged, how output and exit status are reported, failures when no
 * script can run, and that a time limit, a destroyed context or quitting the application stops the
 * script and its children. Several tests learn a child's PID from a file the script writes, then
 * watch /proc for it to go.
 */
#include "platform/core/ApplicationPackage.h"
#include "platform/core/ScriptService.h"
#include "tests/support/Patience.h"
#include "tests/support/StandIn.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

// The scripts under test live in a package laid out in a temporary folder, as the build lays out
// the real one: <package>/bin/<executable> beside <package>/Resources/Scripts.
class TestScriptService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void passesArgumentsIntact_data();
    void passesArgumentsIntact();
    void reportsOutputAndStatus_data();
    void reportsOutputAndStatus();
    void failsWithoutRunnableScript_data();
    void failsWithoutRunnableScript();
    void stopsScriptAndItsChildrenAtTimeLimit();
    void eventLoopRunsWhileTheScriptRuns();
    void quittingStopsTheScript();
    void timeLimitStrikesWhileTheWaitIsHeldUp();
    void startedScriptAnswersOnTheEventLoop_data();
    void startedScriptAnswersOnTheEventLoop();
    void startedScriptEndsWithItsContext();

private:
    static bool childGone(const QString& pidFile);
    static void holdLimitUntilChildNamed(const QString& pidFile);
    QString executable() const { return m_dir.path() + QStringLiteral("/Package/bin/program"); }

    // Holds the package and the PID and marker files the tests write; it lives for the whole test
    // run.
    QTemporaryDir m_dir;
    // Optional so that it can be made once the scripts exist and dropped in cleanupTestCase; while
    // it lives, every test sees the temporary package.
    std::optional<StandIn<ApplicationPackage::Executable>> m_package;
};

void TestScriptService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString scripts = m_dir.path() + QStringLiteral("/Package/Resources/Scripts");
    // mkpath makes Package, Resources and Scripts in one call.
    QVERIFY(QDir().mkpath(scripts));
    const QDir fixtures(QStringLiteral(TEST_DATA_DIR "/scripts"));
    // Each fixture is copied and given read, write and execute for the owner, so that each can run
    // as a script.
    for (const QString& name : fixtures.entryList(QDir::Files)) {
        QVERIFY(QFile::copy(fixtures.filePath(name), scripts + QLatin1Char('/') + name));
        QVERIFY(QFile::setPermissions(scripts + QLatin1Char('/') + name,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Written here rather than copied, so it keeps the default permissions without an execute bit;
    // the "not executable" rows expect ID 15 to find this file and fail on it.
    QFile notExecutable(scripts + QStringLiteral("/15-NotExecutable"));
    QVERIFY(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.write("#!/bin/sh\necho ran\n");
    notExecutable.close();
    // Made only after the scripts are in place.
    m_package.emplace(executable());
}

void TestScriptService::cleanupTestCase()
{
    m_package.reset();
}

void TestScriptService::passesArgumentsIntact_data()
{
    QTest::addColumn<QList<ScriptParameter>>("parameters");
    QTest::addColumn<QString>("expected");
    // A shell that ran any of the "shell syntax" arguments would create this file;
    // passesArgumentsIntact checks that it never appears.
    const QString marker = m_dir.path() + QStringLiteral("/touched");
    QTest::newRow("none") << QList<ScriptParameter>{} << QStringLiteral("[]");
    QTest::newRow("spaces and quotes")
        << QList<ScriptParameter>{QStringLiteral("a b"), QStringLiteral("it's"), QStringLiteral("\"q\" ")}
        << QStringLiteral("[a b][it's][\"q\" ]");
    QTest::newRow("shell syntax") << QList<ScriptParameter>{QStringLiteral("$(touch %1)").arg(marker),
                                                            QStringLiteral("`touch %1`;*").arg(marker)}
                                  << QStringLiteral("[$(touch %1)][`touch %1`;*]").arg(marker);
    QTest::newRow("leading dash") << QList<ScriptParameter>{QStringLiteral("-n"), QStringLiteral("--help")}
                                  << QStringLiteral("[-n][--help]");
    QTest::newRow("empty and line breaks")
        << QList<ScriptParameter>{QString(), QStringLiteral("two\nlines"), QStringLiteral("Grüße ✓")}
        << QStringLiteral("[][two\nlines][Grüße ✓]");
    // Integer parameters reach the script as decimal text, just as the string "7" does; 2147483647
    // is the largest qint32.
    QTest::newRow("integers") << QList<ScriptParameter>{qint32(-7), QStringLiteral("7"), qint32(2147483647)}
                              << QStringLiteral("[-7][7][2147483647]");
}

void TestScriptService::passesArgumentsIntact()
{
    QFETCH(QList<ScriptParameter>, parameters);
    QFETCH(QString, expected);
    // The rows expect script 11 to print each argument inside brackets, so an empty argument shows
    // as [] and no arguments also give [].
    const ScriptResult result = ScriptService::instance().run(11, parameters, PatienceDuration);
    QVERIFY2(result.ok, qPrintable(result.errorOutput));
    QCOMPARE(result.output, expected);
    // The marker is never removed, so once any row ran an argument through a shell, this check
    // fails in every later row too.
    QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/touched")));
}

void TestScriptService::reportsOutputAndStatus_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<qint32>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("ok");
    // Script 12 takes the text for stdout, the text for stderr and the exit status. Exactly one
    // trailing line end is taken off output, e.g. "a, b\n\n" becomes "a, b\n", while errorOutput
    // is compared unchanged.
    QTest::newRow("one line end taken off") << "true\n"
                                            << "" << 0 << "true" << true;
    QTest::newRow("only one line end taken off") << "a, b\n\n"
                                                 << "" << 0 << "a, b\n"
                                                 << true;
    QTest::newRow("CRLF is one line end") << "x\r\n"
                                          << "" << 0 << "x" << true;
    QTest::newRow("no line end") << "false"
                                 << "" << 0 << "false" << true;
    QTest::newRow("inner line ends kept") << "\n1\n2"
                                          << "" << 0 << "\n1\n2" << true;
    // Status 69 makes ok false but still reports the partial output, and errorOutput keeps its
    // trailing "\n".
    QTest::newRow("non-zero exit") << "partial\n"
                                   << "refused\n"
                                   << 69 << "partial" << false;
}

void TestScriptService::reportsOutputAndStatus()
{
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(qint32, status);
    QFETCH(QString, output);
    QFETCH(bool, ok);
    const ScriptResult result = ScriptService::instance().run(12, {out, err, status}, PatienceDuration);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.exitCode, status);
    QVERIFY(!result.timedOut);
    QCOMPARE(result.output, output);
    QCOMPARE(result.errorOutput, err);
}

void TestScriptService::failsWithoutRunnableScript_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<int>("id");
    // ID 14 has no script, ID 15 is not executable, and a program under Elsewhere has no Resources
    // folder beside it, so even script 11 is not found there.
    QTest::newRow("no script of that ID") << executable() << 14;
    QTest::newRow("not executable") << executable() << 15;
    QTest::newRow("no Resources folder") << m_dir.path() + QStringLiteral("/Elsewhere/bin/program") << 11;
}

void TestScriptService::failsWithoutRunnableScript()
{
    QFETCH(QString, executable);
    QFETCH(int, id);
    const auto result = [&] {
        const StandIn<ApplicationPackage::Executable> elsewhere(executable);
        return ScriptService::instance().run(id, {QStringLiteral("x")}, PatienceDuration);
    }();
    QVERIFY(!result.ok);
    // Every way of failing to start gives exitCode -1, no output, no timeout and a message in
    // errorOutput.
    QCOMPARE(result.exitCode, -1);
    QVERIFY(!result.timedOut);
    QVERIFY(result.output.isEmpty());
    QVERIFY(!result.errorOutput.isEmpty());
}

void TestScriptService::stopsScriptAndItsChildrenAtTimeLimit()
{
    const QString pidFile = m_dir.path() + QStringLiteral("/child.pid");
    holdLimitUntilChildNamed(pidFile);
    QElapsedTimer clock;
    clock.start();
    // The rows expect script 13 to write its child's PID to pidFile and outlast the 300 ms limit.
    const ScriptResult result = ScriptService::instance().run(13, {pidFile}, 300ms);
    // Staying under Patience shows that run() did not wait for the script to end by itself.
    QVERIFY(clock.elapsed() < Patience);
    QVERIFY(result.timedOut);
    QVERIFY(!result.ok);
    QCOMPARE(result.exitCode, -1);
    // The child is checked as well as the script, because the limit is expected to stop both.
    QTRY_VERIFY_WITH_TIMEOUT(childGone(pidFile), Patience);
}

// The limit strikes on the event loop of the run's wait. A busy machine may not bring the script as
// far as starting its child within a short limit, so the loop is held up until it has, from the
// first event it runs.
void TestScriptService::holdLimitUntilChildNamed(const QString& pidFile)
{
    QTimer::singleShot(0, [pidFile] {
        // Bounded at twice the patience so a script that never writes its PID cannot hang the
        // test. The size is 0 both while the file is missing and while it is still empty.
        const QDeadlineTimer deadline(2 * PatienceDuration);
        while (QFileInfo(pidFile).size() == 0 && !deadline.hasExpired())
            QTest::qSleep(10);
    });
}

// Gone, or a zombie waiting for a reaper that is not ours; false while the script has not named it.
bool TestScriptService::childGone(const QString& pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // trimmed() drops the line end after the PID; an empty result means the file exists but the
    // PID is not written yet.
    const QByteArray pid = file.readAll().trimmed();
    if (pid.isEmpty())
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    // In /proc/<pid>/stat the state letter follows the command name in parentheses, so ") Z "
    // marks a zombie; a file that cannot be opened means the process is gone.
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

// What runs during the wait may hold it up with an event loop of its own, as a dialog does; the
// limit still stops the script on time.
void TestScriptService::timeLimitStrikesWhileTheWaitIsHeldUp()
{
    const QString pidFile = m_dir.path() + QStringLiteral("/held.pid");
    bool goneMeanwhile = false;
    holdLimitUntilChildNamed(pidFile);
    // Queued after the hold, so it runs once the child is named. The inner loop stands in for a
    // dialog: it polls every 10 ms and quits when the child is gone, or after Patience.
    // goneMeanwhile then proves the limit struck while the inner loop still ran.
    QTimer::singleShot(0, [&] {
        QEventLoop dialog;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (childGone(pidFile)) {
                goneMeanwhile = true;
                dialog.quit();
            }
        });
        poll.start(10);
        QTimer::singleShot(Patience, &dialog, &QEventLoop::quit);
        dialog.exec();
    });
    const ScriptResult result = ScriptService::instance().run(13, {pidFile}, 300ms);
    QVERIFY(result.timedOut);
    QVERIFY(goneMeanwhile);
}

void TestScriptService::startedScriptAnswersOnTheEventLoop_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<ScriptParameter>>("parameters");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("output and status")
        << 12 << QList<ScriptParameter>{QStringLiteral("true\n"), QString(), 0} << 0 << "true" << false;
    QTest::newRow("non-zero exit") << 12
                                   << QList<ScriptParameter>{QStringLiteral("partial\n"),
                                                             QStringLiteral("no\n"), 69}
                                   << 69 << "partial" << false;
    QTest::newRow("no script of that ID") << 14 << QList<ScriptParameter>() << -1 << "" << false;
    QTest::newRow("not executable") << 15 << QList<ScriptParameter>() << -1 << "" << false;
    QTest::newRow("past its limit") << 13
                                    << QList<ScriptParameter>{m_dir.path() + QStringLiteral("/started.pid")}
                                    << -1 << "" << true;
}

// Nothing waits for a started script: its result comes on the event loop, as a run's would, and the
// limit stops it and its children all the same.
void TestScriptService::startedScriptAnswersOnTheEventLoop()
{
    QFETCH(int, id);
    QFETCH(QList<ScriptParameter>, parameters);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(bool, timedOut);
    // Only the timeout row has a short limit, so only that row needs the hold.
    if (timedOut)
        holdLimitUntilChildNamed(std::get<QString>(parameters.first()));
    QObject context;
    std::optional<ScriptResult> result;
    ScriptService::instance().start(id, parameters, timedOut ? 300ms : PatienceDuration, &context,
                                    [&result](const ScriptResult& answer) { result = answer; });
    // Still empty just after start() returns: the callback can come only through the event loop.
    QVERIFY(!result);
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), Patience);
    QCOMPARE(result->exitCode, exitCode);
    QCOMPARE(result->ok, exitCode == 0);
    QCOMPARE(result->output, output);
    QCOMPARE(result->timedOut, timedOut);
    // A message is expected for IDs 14 and 15 and for status 69; success and timeout leave
    // errorOutput empty.
    QCOMPARE(result->errorOutput.isEmpty(), exitCode == 0 || timedOut);
    if (timedOut)
        QTRY_VERIFY_WITH_TIMEOUT(childGone(std::get<QString>(parameters.first())), Patience);
}

// What started the script no longer wants its answer: the script and its children are stopped, and
// nothing is called.
void TestScriptService::startedScriptEndsWithItsContext()
{
    const QString pidFile = m_dir.path() + QStringLiteral("/context.pid");
    auto context = std::make_unique<QObject>();
    bool answered = false;
    // The limit is long enough that only destroying the context can stop the script within the
    // test's waits.
    ScriptService::instance().start(13, {pidFile}, 2 * PatienceDuration, context.get(),
                                    [&answered](const ScriptResult&) { answered = true; });
    // The context goes only after the script has named its child, so the stop has a running child
    // to reach.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, Patience);
    context.reset();
    QTRY_VERIFY_WITH_TIMEOUT(childGone(pidFile), Patience);
    QVERIFY(!answered);
}

// The script ends only once the event loop has created its file.
void TestScriptService::eventLoopRunsWhileTheScriptRuns()
{
    const QString file = m_dir.path() + QStringLiteral("/created");
    // Queued, so it runs only once run() is turning the event loop. Script 16 is expected to wait
    // for this file, so a run that blocked the loop would end at its limit instead.
    QTimer::singleShot(0, [&file] { QFile(file).open(QIODevice::WriteOnly); });
    const ScriptResult result = ScriptService::instance().run(16, {file}, 2 * PatienceDuration);
    QVERIFY(result.ok);
    QVERIFY(!result.timedOut);
}

// A program that quits waits for no script, and leaves nothing of it behind.
void TestScriptService::quittingStopsTheScript()
{
    const QString pidFile = m_dir.path() + QStringLiteral("/quit.pid");
    // Cleared so that the poll reacts only to a PID written by this run.
    QFile::remove(pidFile);
    QTimer started;
    // Once the script has named its child, this asks the application to quit. run() is expected to
    // return early, with exitCode -1 and no timeout.
    connect(&started, &QTimer::timeout, [&] {
        if (QFileInfo(pidFile).size() > 0) {
            started.stop();
            QCoreApplication::exit(0);
        }
    });
    ScriptResult result;
    // run() is called inside QCoreApplication::exec(), so the quit request reaches the loop the
    // run is waiting in. The exit after it ends exec() should the run return some other way.
    QTimer::singleShot(0, [&] {
        started.start(10);
        result = ScriptService::instance().run(13, {pidFile}, 2 * PatienceDuration);
        QCoreApplication::exit(0);
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(QCoreApplication::exec(), 0);
    // Well inside the 2 * PatienceDuration limit, so quitting, not the limit, ended the run.
    QVERIFY(clock.elapsed() < Patience);
    QVERIFY(!result.ok);
    QVERIFY(!result.timedOut);
    QCOMPARE(result.exitCode, -1);
    QTRY_VERIFY_WITH_TIMEOUT(childGone(pidFile), Patience);
}

QTEST_GUILESS_MAIN(TestScriptService)
#include "TestScriptService.moc"
