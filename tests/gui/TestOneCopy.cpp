/*
 * Checks that only one copy of the program works on a support folder. A second copy can be the
 * program started again from packageDir() or script 178 run through a real ScriptService. Either
 * way it must bring the first copy's front window out of the minimized state. A start that cannot
 * take the .lock file in the support folder must show one message and quit without a database or
 * windows. supportFiles snapshots taken before and after show that neither path changes any file
 * in the support folder.
 */
#include "app/App.h"
#include "platform/core/ScriptService.h"
#include "platform/widgets/ImplicitInstance.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

// This test process is the first copy on its support folder; the program started again, or the
// LaunchSelf script, is the second.

namespace {

// Every file of the support folder with its content.
QMap<QString, QByteArray> supportFiles(const ProgramRun& run)
{
    // Keyed by file name, so comparing snapshots does not depend on listing order; hidden files
    // such as the lock file are included.
    QMap<QString, QByteArray> files;
    const QDir folder(run.supportFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        // A file that cannot be opened still gets an entry, so a snapshot never drops a name.
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return files;
}

} // namespace

class TestOneCopy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartBringsTheFirstToTheFront_data();
    void secondStartBringsTheFirstToTheFront();
    void startThatMayNotRunSaysWhy_data();
    void startThatMayNotRunSaysWhy();
    void launchSelfBringsTheProgramToTheFront_data();
    void launchSelfBringsTheProgramToTheFront();
    void launchSelfWithoutTheProgramStartsNothing();

private:
    std::unique_ptr<ProgramRun> run;
};

void TestOneCopy::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", "Subject"});
    // One sender and one recipient give the tables content, so a change to them would show in a
    // snapshot.
    run->storeAddresses({{"ann@example.com", "Ann", "Ann <ann@example.com>"}}, {"bob@example.org"});
}

void TestOneCopy::cleanup()
{
    run.reset();
    // A program that quit leaves Qt refusing to run the event loops in which scripts are awaited,
    // until the main loop has run once more.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // The run has already ended; the queued exit lets exec return after one pass of the main loop.
    QCoreApplication::exec();
}

void TestOneCopy::secondStartBringsTheFirstToTheFront_data()
{
    QTest::addColumn<bool>("preferencesOpen");
    QTest::newRow("main window") << false;
    QTest::newRow("preferences window open") << true;
}

void TestOneCopy::secondStartBringsTheFirstToTheFront()
{
    QFETCH(bool, preferencesOpen);
    run->start();
    // The window expected in front: preferences in the row that opens it, since opening it hides
    // the main window.
    Window& front = preferencesOpen ? static_cast<Window&>(WindowP()) : static_cast<Window&>(Window1());
    if (preferencesOpen)
        Window1().PrefButton1_Action();
    QTRY_VERIFY_WITH_TIMEOUT(front.isVisible(), Patience);
    // Minimized first, so leaving that state shows the second copy reached it.
    front.frame()->showMinimized();
    QVERIFY(front.frame()->isMinimized());
    const QMap<QString, QByteArray> before = supportFiles(*run);

    QProcess second;
    // Forwarded channels send the second copy's output to this process's output.
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(packageDir() + QStringLiteral("/bin/vellodrin"));
    QVERIFY(second.waitForStarted(Patience));
    // A whole start of the program, and its wait for this copy.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 2 * Patience);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // Handing over to the first copy counts as a successful start: a normal exit with code 0.
    QCOMPARE(second.exitCode(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(!front.frame()->isMinimized(), Patience);
    QVERIFY(front.isVisible());
    // The main window is visible only in the row without preferences.
    QCOMPARE(Window1().isVisible(), !preferencesOpen);
    QCOMPARE(supportFiles(*run), before);
    QVERIFY(run->dialogs.messages().isEmpty());
}

void TestOneCopy::startThatMayNotRunSaysWhy_data()
{
    QTest::addColumn<bool>("lockHeld");
    // "<lock>" stands for the lock file's path.
    QTest::addColumn<QString>("message");
    QTest::newRow("the first copy does not answer") << true << "Vellodrin is already running.";
    QTest::newRow("the lock file cannot be opened")
        << false
        << "Vellodrin could not lock the file <lock>: Too many levels of symbolic links.\n\nThe lock keeps a "
           "second copy of Vellodrin from working on the same settings and addresses, so Vellodrin has to "
           "quit.";
}

void TestOneCopy::startThatMayNotRunSaysWhy()
{
    QFETCH(bool, lockHeld);
    QFETCH(QString, message);
    const QString lock = run->supportFolder() + QStringLiteral("/.lock");
    int descriptor = -1;
    if (lockHeld) {
        // A first copy that holds the lock but cannot answer: busy, or stopped in a debugger.
        descriptor = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The exclusive, non-blocking flock must succeed here, so the program's start finds the
        // lock held; O_CLOEXEC keeps the descriptor out of processes started later.
        QCOMPARE(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
    } else {
        // Refused whoever runs the program, root too.
        QVERIFY(QFile::link(run->environment.path() + QStringLiteral("/elsewhere"), lock));
    }
    const QMap<QString, QByteArray> before = supportFiles(*run);
    run->start();
    // Released only after start returns, so the lock is held throughout the start.
    if (descriptor >= 0)
        ::close(descriptor);
    // replace fills the real lock path into the expected text.
    QCOMPARE(run->dialogs.messages(), QStringList{message.replace(QStringLiteral("<lock>"), lock)});
    // A refused start quits before opening the database or making either window.
    QVERIFY(App().isQuitting());
    QVERIFY(!App().myDB2);
    QVERIFY(!ImplicitInstance<class Window1>::existing());
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    QCOMPARE(supportFiles(*run), before);
    // The link's target, which never existed, is still absent, so the start did not create it.
    QVERIFY(!QFileInfo::exists(run->environment.path() + QStringLiteral("/elsewhere")));
}

void TestOneCopy::launchSelfBringsTheProgramToTheFront_data()
{
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("in $XDG_RUNTIME_DIR") << true;
    QTest::newRow("without $XDG_RUNTIME_DIR") << false;
}

void TestOneCopy::launchSelfBringsTheProgramToTheFront()
{
    QFETCH(bool, runtimeFolder);
    // Changes apply to this case; in the second row XDG_RUNTIME_DIR is set to an empty value.
    EnvironmentOverride environment;
    if (!runtimeFolder)
        environment.set("XDG_RUNTIME_DIR", QByteArray());
    run->start();
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    Window1().frame()->showMinimized();

    // The program waits for the script, as it does when the "Launch Mail" setting runs it.
    ScriptService real;
    // Waits up to PatienceDuration; on failure the script's error output becomes the failure
    // message.
    const ScriptResult result = real.run(178, {}, PatienceDuration);
    QVERIFY2(result.ok, qPrintable(result.errorOutput));
    QTRY_VERIFY_WITH_TIMEOUT(!Window1().frame()->isMinimized(), Patience);
}

void TestOneCopy::launchSelfWithoutTheProgramStartsNothing()
{
    // The program is never started here, so there is no first copy to find.
    const QMap<QString, QByteArray> before = supportFiles(*run);
    ScriptService real;
    const ScriptResult result = real.run(178, {}, PatienceDuration);
    QVERIFY(!result.ok);
    // The script fails with exit code 1 and that single line of error output, and changes no file.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.errorOutput, QStringLiteral("Vellodrin is not running.\n"));
    QCOMPARE(supportFiles(*run), before);
}

QTEST_MAIN(TestOneCopy)
#include "TestOneCopy.moc"
