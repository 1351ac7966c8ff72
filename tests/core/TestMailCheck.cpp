#include "app/core/MailCheck.h"
#include "app/core/ScriptBridges.h"
#include "platform/core/FolderItem.h"
#include "platform/core/ScriptService.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/MailChecks.h"
#include "tests/support/OutgoingMails.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace std::chrono_literals;

namespace {
// A file written and then left alone for long, as msmtp's files are between edits.
void writeOldFile(const QString& path, const QByteArray& contents)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    TestFiles::write(FolderItem(path), contents);
    TestFiles::makeOld(path);
}

// msmtp's files in a home of the test's own: its configuration, and its executable on PATH.
struct MsmtpPlace {
    QTemporaryDir root;
    EnvironmentOverride environment;

    MsmtpPlace()
    {
        environment.set("HOME", home().toUtf8());
        environment.set("XDG_CONFIG_HOME", (path() + QStringLiteral("/config")).toUtf8());
        environment.set("PATH",
                        (path() + QStringLiteral("/bin:") + path() + QStringLiteral("/sbin")).toUtf8());
        writeOldFile(configFile(), "account work\nhost smtp.example.org\nfrom ann@example.org\n");
        writeOldFile(executable(), "#!/bin/sh\n");
        QFile::setPermissions(executable(), QFile::ReadOwner | QFile::ExeOwner);
    }
    QString path() const { return root.path(); }
    QString home() const { return path() + QStringLiteral("/home"); }
    QString configFile() const { return path() + QStringLiteral("/config/msmtp/config"); }
    QString executable() const { return path() + QStringLiteral("/bin/msmtp"); }
    // What the check's script prints here: the places it looked at, an empty line and the answer.
    QString report(const QString& answer) const
    {
        return QStringList{QStringLiteral("/etc/msmtprc"),
                           home() + QStringLiteral("/.msmtprc"),
                           configFile(),
                           executable(),
                           path() + QStringLiteral("/sbin/msmtp"),
                           QString(),
                           answer}
            .join(QLatin1Char('\n'));
    }
};

// A check of the test's own, on msmtp's files and a clock of the test's own, whose script answers as
// the test tells it.
struct CheckOfItsOwn {
    MsmtpPlace place;
    FakeScripts service;
    TestClock clock;
    MailCheck check{nullptr, clock.reader()};
};

// What a check of the running row's kind gives back here.
ScriptResult resultOfTheRow(const MsmtpPlace& place)
{
    QFETCH(bool, timedOut);
    QFETCH(int, exitCode);
    QFETCH(bool, namesPlaces);
    QFETCH(QString, answerLine);
    // Cut short, the list has no empty line after it; a script that could not start printed nothing.
    QString output;
    if (namesPlaces)
        output = place.report(answerLine);
    else if (timedOut)
        output = QStringLiteral("/etc/msmtprc");
    else if (!answerLine.isNull())
        output = QLatin1Char('\n') + answerLine;
    return ScriptResult{!timedOut && exitCode == 0, exitCode, timedOut, output, QString()};
}

ScriptResult answering(const MsmtpPlace& place, const QString& answer)
{
    return ScriptResult{true, 0, false, place.report(answer), QString()};
}
} // namespace

// The checklist's Mail check against stand-ins of its script, which answer at once unless held, and
// a clock of the test's own. The check stamps msmtp's files in the background: each tick waits for
// what it started.
class TestMailCheck : public QObject {
    Q_OBJECT
private slots:
    void isBoundedTightly();
    void asksAgainOnlyWhenMsmtpChanges_data();
    void asksAgainOnlyWhenMsmtpChanges();
    void keepsNoAnswerOfFilesBeingWritten();
    void checkThatCouldNotTellAsksAgainAfterAWait_data();
    void checkThatCouldNotTellAsksAgainAfterAWait();
    void checkThatCouldNotTellAsksAgainWhenAKnownPlaceChanges_data();
    void checkThatCouldNotTellAsksAgainWhenAKnownPlaceChanges();
    void waitsLongerAfterEachCheckThatCouldNotTell();
    void answersAtOnceWhileACheckRuns_data();
    void answersAtOnceWhileACheckRuns();
    void announcesWhyMailCannotSend_data();
    void announcesWhyMailCannotSend();
};

void TestMailCheck::isBoundedTightly()
{
    FakeScripts service;
    MailCheck check;
    tick(check, service);
    sendAndWait({QStringLiteral("ann@example.org")}, QString());
    // Nothing waits for the check, but one stopped at its limit leaves Mail off until it runs again:
    // the limit ends a check that hangs, well before the scripts' usual one.
    QVERIFY(service.allRuns().at(0).timeLimit <= std::chrono::seconds(5));
    QVERIFY(service.allRuns().at(1).timeLimit > ScriptService::defaultTimeLimit);
}

void TestMailCheck::asksAgainOnlyWhenMsmtpChanges_data()
{
    using Change = std::function<void(MsmtpPlace&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("asksAgain");
    const auto rewrite = [](const QString& path, const QByteArray& contents) {
        return [path, contents](MsmtpPlace& place) { writeOldFile(place.path() + path, contents); };
    };
    QTest::newRow("nothing") << Change([](MsmtpPlace&) {}) << false;
    QTest::newRow("configuration rewritten")
        << Change(rewrite("/config/msmtp/config", "account work\nfrom ann@example.org\n")) << true;
    // Only the inode's time of change tells this from no change at all.
    QTest::newRow("configuration rewritten, same size and time") << Change([](MsmtpPlace& place) {
        const timespec time = TestFiles::modifiedTime(place.configFile());
        TestFiles::write(FolderItem(place.configFile()),
                         "account work\nhost smtp.example.org\nfrom bob@example.org\n");
        TestFiles::setModifiedTime(place.configFile(), time);
    }) << true;
    QTest::newRow("configuration replaced") << Change([](MsmtpPlace& place) {
        writeOldFile(place.path() + QStringLiteral("/new"), "account work\n");
        QVERIFY(::rename(QFile::encodeName(place.path() + QStringLiteral("/new")).constData(),
                         QFile::encodeName(place.configFile()).constData()) == 0);
    }) << true;
    QTest::newRow("configuration made unreadable") << Change([](MsmtpPlace& place) {
        QVERIFY(QFile::setPermissions(place.configFile(), QFile::WriteOwner));
    }) << true;
    QTest::newRow("configuration removed")
        << Change([](MsmtpPlace& place) { QVERIFY(QFile::remove(place.configFile())); }) << true;
    QTest::newRow("~/.msmtprc appears") << Change(rewrite("/home/.msmtprc", "account home\n")) << true;
    QTest::newRow("msmtp appears further on PATH") << Change(rewrite("/sbin/msmtp", "#!/bin/sh\n")) << true;
    QTest::newRow("msmtp removed") << Change([](MsmtpPlace& place) {
        QVERIFY(QFile::remove(place.executable()));
    }) << true;
    QTest::newRow("msmtp updated") << Change(rewrite("/bin/msmtp", "#!/bin/sh\nexit 0\n")) << true;
    QTest::newRow("other PATH") << Change([](MsmtpPlace& place) {
        place.environment.set("PATH", (place.path() + QStringLiteral("/sbin")).toUtf8());
    }) << true;
    QTest::newRow("other home") << Change([](MsmtpPlace& place) {
        place.environment.set("HOME", place.path().toUtf8());
    }) << true;
    // The user database's home folder then, which msmtp reads.
    QTest::newRow("HOME unset") << Change([](MsmtpPlace& place) { place.environment.unset("HOME"); }) << true;
    QTest::newRow("other XDG_CONFIG_HOME")
        << Change([](MsmtpPlace& place) { place.environment.set("XDG_CONFIG_HOME", place.home().toUtf8()); })
        << true;
    QTest::newRow("other file in the configuration folder")
        << Change(rewrite("/config/msmtp/aliases", "ann: ann@example.org\n")) << false;
}

// Four times a second for as long as the window is open: a process for each would be most of the
// program's idle work.
void TestMailCheck::asksAgainOnlyWhenMsmtpChanges()
{
    QFETCH(std::function<void(MsmtpPlace&)>, change);
    QFETCH(bool, asksAgain);
    CheckOfItsOwn own;
    auto& [place, service, clock, check] = own;
    service.setOutput(172, place.report(QStringLiteral("true")));
    for (int ticks = 0; ticks < 4; ++ticks)
        QCOMPARE(tick(check, service), QStringLiteral("true"));
    QCOMPARE(service.runs(172).size(), 1);

    change(place);
    service.setOutput(172, place.report(QStringLiteral("false")));
    QCOMPARE(tick(check, service), asksAgain ? QStringLiteral("false") : QStringLiteral("true"));
    for (int ticks = 0; ticks < 4; ++ticks)
        tick(check, service);
    QCOMPARE(service.runs(172).size(), asksAgain ? 2 : 1);
}

// A file written just now may be written again within its timestamp's granularity and look the
// same: until it settles, every tick checks.
void TestMailCheck::keepsNoAnswerOfFilesBeingWritten()
{
    CheckOfItsOwn own;
    auto& [place, service, clock, check] = own;
    service.setOutput(172, place.report(QStringLiteral("false")));
    TestFiles::write(FolderItem(place.configFile()), "account work\n");
    // Written this second on a file system that keeps whole seconds: two seconds to settle.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    TestFiles::setModifiedTime(place.configFile(), {now.tv_sec, 0});
    for (int ticks = 0; ticks < 3; ++ticks)
        tick(check, service);
    QCOMPARE(service.runs(172).size(), 3);
    TestFiles::makeOld(place.configFile());
    for (int ticks = 0; ticks < 3; ++ticks)
        tick(check, service);
    QCOMPARE(service.runs(172).size(), 4);
}

void TestMailCheck::checkThatCouldNotTellAsksAgainAfterAWait_data()
{
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("namesPlaces");
    QTest::addColumn<QString>("answerLine");
    QTest::addColumn<bool>("sure");
    // It would fail the same way on the same files, tick after tick.
    QTest::newRow("ran to its end, failing") << false << 1 << true << "" << true;
    // A slow network home, say; the script names its places before it reads them.
    QTest::newRow("stopped at its limit") << true << -1 << true << QString() << false;
    QTest::newRow("stopped before it named its places") << true << -1 << false << QString() << false;
    QTest::newRow("crashed") << false << -1 << true << QString() << false;
    QTest::newRow("could not start") << false << -1 << false << QString() << false;
    // A HOME with a line break in its name, say: the answer comes all the same.
    QTest::newRow("could name no place") << false << 0 << false << "true" << false;
    // msmtp could not start, say, which a later check may find otherwise.
    QTest::newRow("could not ask msmtp") << false << 75 << true << "" << false;
}

// No check at every tick, and none kept for the rest of the run: a passing stall turns Mail back on
// by itself once the wait is over.
void TestMailCheck::checkThatCouldNotTellAsksAgainAfterAWait()
{
    QFETCH(QString, answerLine);
    QFETCH(bool, sure);
    CheckOfItsOwn own;
    auto& [place, service, clock, check] = own;
    service.setDefaultResult(resultOfTheRow(place));
    for (int ticks = 0; ticks < 4; ++ticks)
        QCOMPARE(tick(check, service), answerLine);
    QCOMPARE(service.runs(172).size(), 1);

    service.setDefaultResult(answering(place, QStringLiteral("true")));
    clock.now += 30s - 1ms;
    QCOMPARE(tick(check, service), answerLine);
    QCOMPARE(service.runs(172).size(), 1);
    clock.now += 1ms;
    QCOMPARE(tick(check, service), sure ? answerLine : QStringLiteral("true"));
    clock.now += 1h;
    for (int ticks = 0; ticks < 4; ++ticks)
        tick(check, service);
    QCOMPARE(service.runs(172).size(), sure ? 1 : 2);
}

void TestMailCheck::checkThatCouldNotTellAsksAgainWhenAKnownPlaceChanges_data()
{
    checkThatCouldNotTellAsksAgainAfterAWait_data();
}

// Meanwhile the places it named, or else those of the check before it, are watched.
void TestMailCheck::checkThatCouldNotTellAsksAgainWhenAKnownPlaceChanges()
{
    CheckOfItsOwn own;
    auto& [place, service, clock, check] = own;
    service.setDefaultResult(answering(place, QStringLiteral("true")));
    QCOMPARE(tick(check, service), QStringLiteral("true"));

    writeOldFile(place.configFile(), "account work\n");
    service.setDefaultResult(resultOfTheRow(place));
    for (int ticks = 0; ticks < 4; ++ticks)
        tick(check, service);
    QCOMPARE(service.runs(172).size(), 2);
    writeOldFile(place.configFile(), "account home\n");
    tick(check, service);
    QCOMPARE(service.runs(172).size(), 3);
}

// From half a minute up to a few minutes, so that a lasting cause costs a process every few minutes;
// an answer that holds starts the waits over.
void TestMailCheck::waitsLongerAfterEachCheckThatCouldNotTell()
{
    CheckOfItsOwn own;
    auto& [place, service, clock, check] = own;
    const ScriptResult stalled{false, -1, true, place.report(QString()), QString()};
    service.setDefaultResult(stalled);
    tick(check, service);
    qsizetype runs = 1;
    for (const std::chrono::seconds wait : {30s, 60s, 120s, 240s, 240s}) {
        clock.now += wait - 1ms;
        tick(check, service);
        QCOMPARE(service.runs(172).size(), runs);
        clock.now += 1ms;
        tick(check, service);
        QCOMPARE(service.runs(172).size(), ++runs);
    }

    service.setDefaultResult(answering(place, QStringLiteral("true")));
    clock.now += 240s;
    QCOMPARE(tick(check, service), QStringLiteral("true"));
    writeOldFile(place.configFile(), "account work\n");
    service.setDefaultResult(stalled);
    QCOMPARE(tick(check, service), QString());
    runs += 2;
    clock.now += 30s - 1ms;
    tick(check, service);
    QCOMPARE(service.runs(172).size(), runs);
    clock.now += 1ms;
    tick(check, service);
    QCOMPARE(service.runs(172).size(), ++runs);
}

void TestMailCheck::answersAtOnceWhileACheckRuns_data()
{
    using Change = std::function<void(MsmtpPlace&)>;
    QTest::addColumn<bool>("knownPlaces");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("asksAgain");
    const Change nothing = [](MsmtpPlace&) {};
    const Change rewrite = [](MsmtpPlace& place) {
        TestFiles::write(FolderItem(place.configFile()), "account work\nfrom ann@example.org\n");
    };
    // Written as editors write, or put back with its old time, which only stamps taken before the
    // check tell from no change.
    const Change replaceWithOld = [](MsmtpPlace& place) {
        writeOldFile(place.configFile(), "account work\nfrom ann@example.org\n");
    };
    QTest::newRow("first check, nothing changes") << false << nothing << false;
    QTest::newRow("first check, configuration written meanwhile") << false << rewrite << true;
    QTest::newRow("later check, nothing changes") << true << nothing << false;
    QTest::newRow("later check, configuration written meanwhile") << true << rewrite << true;
    QTest::newRow("later check, old configuration put back meanwhile") << true << replaceWithOld << true;
}

// The checklist never waits for the check: while it runs, each tick gets the last answer and starts
// no second check; the answer is announced when it comes, and a change made meanwhile is seen.
void TestMailCheck::answersAtOnceWhileACheckRuns()
{
    QFETCH(bool, knownPlaces);
    QFETCH(std::function<void(MsmtpPlace&)>, change);
    QFETCH(bool, asksAgain);
    CheckOfItsOwn own;
    auto& [place, service, clock, check] = own;
    service.setOutput(172, place.report(QStringLiteral("true")));
    QString before;
    if (knownPlaces) {
        QCOMPARE(tick(check, service), QStringLiteral("true"));
        writeOldFile(place.configFile(), "account work\nhost smtp.example.org\n");
        before = QStringLiteral("true");
    }
    const qsizetype runsBefore = service.runs(172).size();
    service.setHeldScripts({172});
    service.setOutput(172, place.report(QStringLiteral("false")));
    QSignalSpy answers(&check, &MailCheck::answered);

    for (int ticks = 0; ticks < 3; ++ticks) {
        QCOMPARE(check.answer({}), before);
        QVERIFY(waitForFileCalls());
    }
    QCOMPARE(service.runs(172).size(), runsBefore + 1);
    QCOMPARE(service.runsUnderWay(), 1);
    change(place);
    service.setHeldScripts({});
    service.releaseHeldRuns();
    QVERIFY(waitForFileCalls());
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().first().toString(), QStringLiteral("false"));

    QCOMPARE(tick(check, service), QStringLiteral("false"));
    QCOMPARE(service.runs(172).size(), runsBefore + (asksAgain ? 2 : 1));
}

void TestMailCheck::announcesWhyMailCannotSend_data()
{
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<QString>("why");
    const QString refusal = QStringLiteral("msmtp: /home/ann/.msmtprc: line 4: unknown command garbage");
    QTest::newRow("can send") << QStringList{"true"} << false << "";
    QTest::newRow("msmtp's words") << QStringList{refusal, "false"} << false << refusal;
    QTest::newRow("words on two lines")
        << QStringList{"first", "second", "false"} << false << "first\nsecond";
    QTest::newRow("stopped at its limit") << QStringList{refusal} << true << "";
}

// The script says why between the places it named and its answer.
void TestMailCheck::announcesWhyMailCannotSend()
{
    QFETCH(QStringList, said);
    QFETCH(bool, timedOut);
    QFETCH(QString, why);
    CheckOfItsOwn own;
    auto& [place, service, clock, check] = own;
    service.setDefaultResult(ScriptResult{!timedOut, timedOut ? -1 : 0, timedOut,
                                          place.report(said.join(QLatin1Char('\n'))), QString()});
    QSignalSpy answers(&check, &MailCheck::answered);
    tick(check, service);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().at(1).toString(), why);
}

QTEST_GUILESS_MAIN(TestMailCheck)
#include "TestMailCheck.moc"
