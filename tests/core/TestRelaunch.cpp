#include "tests/support/Patience.h"
#include "tests/support/Processes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The relaunch helper of the package, run in a package of its own whose program only notes how it
// was started: whether the copy that asked for the restart was still running at that moment.
class TestRelaunch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void waitsForTheOldProcessThenStartsTheProgram();
    void withoutAProcessToWaitForStartsAtOnce_data();
    void withoutAProcessToWaitForStartsAtOnce();

private:
    // Runs the helper with these arguments; the old process's ID goes to the program through the
    // environment.
    void startHelper(QProcess& helper, const QStringList& arguments, qint64 oldPid);
    QString note() const;

    std::unique_ptr<QTemporaryDir> package;
};

void TestRelaunch::init()
{
    package = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(package->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(package->path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QFile::copy(QStringLiteral(SOURCE_RESOURCES_DIR "/Relaunch.app"),
                        package->filePath(QStringLiteral("Resources/Relaunch.app"))));
    QFile program(package->filePath(QStringLiteral("bin/vellodrin")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n"
                  "if [ -n \"$OLD_PID\" ] && kill -0 \"$OLD_PID\" 2>/dev/null; then state=running; "
                  "else state=gone; fi\n"
                  "echo \"started, old copy $state, arguments: $#\" > \"$(dirname \"$0\")/note\"\n");
    program.close();
    QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
}

void TestRelaunch::startHelper(QProcess& helper, const QStringList& arguments, qint64 oldPid)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OLD_PID"), oldPid > 0 ? QString::number(oldPid) : QString());
    helper.setProcessEnvironment(environment);
    helper.start(package->filePath(QStringLiteral("Resources/Relaunch.app")), arguments);
    QVERIFY(helper.waitForStarted(Patience));
}

QString TestRelaunch::note() const
{
    QFile file(package->filePath(QStringLiteral("bin/note")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

void TestRelaunch::waitsForTheOldProcessThenStartsTheProgram()
{
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(old.waitForStarted(Patience));
    QProcess helper;
    startHelper(helper, {QString::number(old.processId())}, old.processId());
    // The old copy goes only once the helper has seen it running and waits between its looks (or
    // has, wrongly, ended). The program cannot have started meanwhile; the note it leaves says that
    // the old copy was gone when it did. The helper sleeps only between its looks, so having slept
    // once is kept rather than asked again.
    bool waited = false;
    const auto waiting = [&helper, &waited] {
        const QList<pid_t> children = Processes::childrenOf(static_cast<pid_t>(helper.processId()));
        waited = waited || std::any_of(children.cbegin(), children.cend(), [](pid_t child) {
                     return Processes::commandLine(child).value(0) == "sleep";
                 });
        return waited;
    };
    QTRY_VERIFY_WITH_TIMEOUT(helper.state() == QProcess::NotRunning || waiting(), Patience);
    QCOMPARE(note(), QString());
    old.kill();
    QVERIFY(old.waitForFinished(Patience));
    QVERIFY(helper.waitForFinished(Patience));
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(note(), QStringLiteral("started, old copy gone, arguments: 0"));
}

void TestRelaunch::withoutAProcessToWaitForStartsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no process ID") << QStringList();
    QTest::newRow("not a number") << QStringList({"12ab"});
}

void TestRelaunch::withoutAProcessToWaitForStartsAtOnce()
{
    QFETCH(QStringList, arguments);
    QProcess helper;
    startHelper(helper, arguments, 0);
    QVERIFY(helper.waitForFinished(Patience));
    QCOMPARE(note(), QStringLiteral("started, old copy gone, arguments: 0"));
}

QTEST_GUILESS_MAIN(TestRelaunch)
#include "TestRelaunch.moc"
