#include "app/MailCheck.h"
#include "app/OutgoingMailSession.h"
#include "app/ScriptBridges.h"
#include "platform/core/FolderItem.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/OutgoingMails.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Bridge {
    const char* name;
    int id;
    std::function<QString(const QVariantList&)> call;
};

const QString sendCacheVariable = QStringLiteral("OUTGOINGMAIL4_CACHE");

// A file written and then left alone for long, as msmtp's files are between edits.
void writeOldFile(const QString& path, const QByteArray& contents)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    TestFiles::write(FolderItem(path), contents);
    TestFiles::makeOld(path);
}

// Every bridge as one that answers text; the ones without an answer give "".
const QList<Bridge>& bridges()
{
    static const QList<Bridge> all = {
        {"AddressBookMail", 169, AddressBookMail},
        {"LaunchMail", 170, [](const QVariantList& v) { return LaunchMail(v), QString(); }},
        {"LaunchABook", 171, [](const QVariantList& v) { return LaunchABook(v), QString(); }},
        {"MailRunning", 172, MailRunning},
        {"Mail_EmailAddresses", 173, Mail_EmailAddresses},
        {"Mail_FullName", 174, Mail_FullName},
        {"OutgoingMail4", 177, [](const QVariantList& v) { return sendAndWait(v, QString()), QString(); }},
        {"LaunchSelf", 178, [](const QVariantList& v) { return LaunchSelf(v), QString(); }},
    };
    return all;
}
} // namespace

class TestScriptBridges : public QObject {
    Q_OBJECT
private slots:
    void eachBridgeRunsItsScript_data();
    void eachBridgeRunsItsScript();
    void passesValuesInOrderByType_data();
    void passesValuesInOrderByType();
    void outgoingMailReportsFailure_data();
    void outgoingMailReportsFailure();
    void mailRunningIsBoundedTightly();
    void mailRunningAsksAgainOnlyWhenMsmtpChanges_data();
    void mailRunningAsksAgainOnlyWhenMsmtpChanges();
    void mailRunningKeepsNoAnswerOfFilesBeingWritten();
    void mailRunningKeepsTheAnswerOfACheckThatRanOnTheFiles_data();
    void mailRunningKeepsTheAnswerOfACheckThatRanOnTheFiles();
    void mailRunningAnswersAtOnceWhileACheckRuns_data();
    void mailRunningAnswersAtOnceWhileACheckRuns();
    void sendSessionSharesAPrivateFolder_data();
    void sendSessionSharesAPrivateFolder();
};

void TestScriptBridges::eachBridgeRunsItsScript_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < bridges().size(); ++i)
        QTest::newRow(bridges().at(i).name) << i;
}

void TestScriptBridges::eachBridgeRunsItsScript()
{
    QFETCH(int, index);
    const Bridge& bridge = bridges().at(index);
    FakeScripts service;
    const QString output = QStringLiteral("a@example.org, b@example.org");
    service.setOutput(bridge.id, output);

    const QString answer = bridge.call({});
    QCOMPARE(service.allRuns().size(), 1);
    QCOMPARE(service.allRuns().first().id, bridge.id);
    QVERIFY(service.allRuns().first().parameters.isEmpty());
    const bool answers = QList<int>{169, 172, 173, 174}.contains(bridge.id);
    QCOMPARE(answer, answers ? output : QString());
}

void TestScriptBridges::passesValuesInOrderByType_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<ScriptParameter>>("expected");
    QTest::newRow("32-bit integer") << QVariantList{7} << QList<ScriptParameter>{qint32(7)};
    QTest::newRow("string of a digit")
        << QVariantList{QStringLiteral("7")} << QList<ScriptParameter>{QStringLiteral("7")};
    QTest::newRow("message parameters in order")
        << QVariantList{QStringLiteral("ann@example.org"), QStringLiteral("Hi"),
                        QStringLiteral(" <a@example.org>"), QStringLiteral("/tmp/a b ")}
        << QList<ScriptParameter>{QStringLiteral("ann@example.org"), QStringLiteral("Hi"),
                                  QStringLiteral(" <a@example.org>"), QStringLiteral("/tmp/a b ")};
    QTest::newRow("other types by their string form")
        << QVariantList{qint64(7), 2.5, true, QVariant(), -3}
        << QList<ScriptParameter>{QStringLiteral("7"), QStringLiteral("2.5"), QStringLiteral("true"),
                                  QString(), qint32(-3)};
}

void TestScriptBridges::passesValuesInOrderByType()
{
    QFETCH(QVariantList, values);
    QFETCH(QList<ScriptParameter>, expected);
    FakeScripts service;
    sendAndWait(values, QString());
    QCOMPARE(service.allRuns().size(), 1);
    QVERIFY(service.allRuns().first().parameters == expected);
}

void TestScriptBridges::outgoingMailReportsFailure_data()
{
    QTest::addColumn<ScriptResult>("result");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("mailSetupFailed");
    QTest::newRow("exit 0") << ScriptResult{true, 0, false, QString(), QString()} << true << "" << false;
    QTest::newRow("server refuses the address")
        << ScriptResult{false, 65, false, QString(),
                        "msmtp: server message: 550 5.1.1 No such user\n"
                        "OutgoingMail4: refused by the server: 550 5.1.1 No such user\n"}
        << false << "refused by the server: 550 5.1.1 No such user" << false;
    QTest::newRow("document refused")
        << ScriptResult{false, 66, false, QString(), "OutgoingMail4: the document is not a regular file\n"}
        << false << "the document is not a regular file" << false;
    QTest::newRow("no account, the last reason counts")
        << ScriptResult{false, 78, false, QString(),
                        "OutgoingMail4: first\r\nOutgoingMail4: no msmtp account for ann@example.org\r\n"}
        << false << "no msmtp account for ann@example.org" << true;
    QTest::newRow("no reason given") << ScriptResult{false, 1, false, QString(), "Traceback\nMemoryError\n"}
                                     << false << "the mail script failed with status 1" << true;
    QTest::newRow("timed out") << ScriptResult{false, -1, true, QString(), "OutgoingMail4: partial"} << false
                               << "no answer within 120 seconds; sending was stopped" << true;
    QTest::newRow("no script") << ScriptResult{false, -1, false, QString(), QStringLiteral("missing")}
                               << false << "the mail script could not run" << true;
}

void TestScriptBridges::outgoingMailReportsFailure()
{
    QFETCH(ScriptResult, result);
    QFETCH(bool, sent);
    QFETCH(QString, reason);
    QFETCH(bool, mailSetupFailed);
    FakeScripts service;
    service.setDefaultResult(result);
    if (!sent)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    const OutgoingMailResult outcome = sendAndWait({QStringLiteral("ann@example.org")}, QString());
    QCOMPARE(outcome.sent, sent);
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(outcome.mailSetupFailed, mailSetupFailed);
}

void TestScriptBridges::mailRunningIsBoundedTightly()
{
    FakeScripts service;
    MailRunning({});
    sendAndWait({QStringLiteral("ann@example.org")}, QString());
    // Nothing waits for the check, but one stopped at its limit keeps its answer until msmtp's files
    // change: the limit ends a check that hangs, well before the scripts' usual one.
    QVERIFY(service.allRuns().at(0).timeLimit <= std::chrono::seconds(5));
    QVERIFY(service.allRuns().at(1).timeLimit > ScriptService::defaultTimeLimit);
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

void TestScriptBridges::mailRunningAsksAgainOnlyWhenMsmtpChanges_data()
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
void TestScriptBridges::mailRunningAsksAgainOnlyWhenMsmtpChanges()
{
    QFETCH(std::function<void(MsmtpPlace&)>, change);
    QFETCH(bool, asksAgain);
    MsmtpPlace place;
    FakeScripts service;
    service.setOutput(172, place.report(QStringLiteral("true")));
    for (int tick = 0; tick < 4; ++tick)
        QCOMPARE(MailRunning({}), QStringLiteral("true"));
    QCOMPARE(service.runs(172).size(), 1);

    change(place);
    service.setOutput(172, place.report(QStringLiteral("false")));
    QCOMPARE(MailRunning({}), asksAgain ? QStringLiteral("false") : QStringLiteral("true"));
    for (int tick = 0; tick < 4; ++tick)
        MailRunning({});
    QCOMPARE(service.runs(172).size(), asksAgain ? 2 : 1);
}

// A file written just now may be written again within its timestamp's granularity and look the
// same: until it settles, every tick checks.
void TestScriptBridges::mailRunningKeepsNoAnswerOfFilesBeingWritten()
{
    MsmtpPlace place;
    FakeScripts service;
    service.setOutput(172, place.report(QStringLiteral("false")));
    TestFiles::write(FolderItem(place.configFile()), "account work\n");
    // Written this second on a file system that keeps whole seconds: two seconds to settle.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    TestFiles::setModifiedTime(place.configFile(), {now.tv_sec, 0});
    for (int tick = 0; tick < 3; ++tick)
        MailRunning({});
    QCOMPARE(service.runs(172).size(), 3);
    TestFiles::makeOld(place.configFile());
    for (int tick = 0; tick < 3; ++tick)
        MailRunning({});
    QCOMPARE(service.runs(172).size(), 4);
}

void TestScriptBridges::mailRunningKeepsTheAnswerOfACheckThatRanOnTheFiles_data()
{
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("namesPlaces");
    QTest::addColumn<bool>("kept");
    // It would hang again on the same files, tick after tick; it names them before it reads them.
    QTest::newRow("stopped at its limit") << true << -1 << true << true;
    QTest::newRow("failed") << false << 1 << true << true;
    QTest::newRow("stopped before it named its places") << true << -1 << false << false;
    QTest::newRow("could not start") << false << -1 << false << false;
}

void TestScriptBridges::mailRunningKeepsTheAnswerOfACheckThatRanOnTheFiles()
{
    QFETCH(bool, timedOut);
    QFETCH(int, exitCode);
    QFETCH(bool, namesPlaces);
    QFETCH(bool, kept);
    MsmtpPlace place;
    FakeScripts service;
    // Cut short, the list has no empty line after it; a script that could not start printed nothing.
    const QString output = namesPlaces ? place.report(QString())
                           : timedOut  ? QStringLiteral("/etc/msmtprc")
                                       : QString();
    service.setDefaultResult(ScriptResult{false, exitCode, timedOut, output, QString()});
    for (int tick = 0; tick < 4; ++tick)
        QCOMPARE(MailRunning({}), QString());
    QCOMPARE(service.runs(172).size(), kept ? 1 : 4);
    if (!kept)
        return;
    writeOldFile(place.configFile(), "account work\n");
    MailRunning({});
    QCOMPARE(service.runs(172).size(), 2);
}

void TestScriptBridges::mailRunningAnswersAtOnceWhileACheckRuns_data()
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
void TestScriptBridges::mailRunningAnswersAtOnceWhileACheckRuns()
{
    QFETCH(bool, knownPlaces);
    QFETCH(std::function<void(MsmtpPlace&)>, change);
    QFETCH(bool, asksAgain);
    MsmtpPlace place;
    FakeScripts service;
    service.setOutput(172, place.report(QStringLiteral("true")));
    QString before;
    if (knownPlaces) {
        QCOMPARE(MailRunning({}), QStringLiteral("true"));
        writeOldFile(place.configFile(), "account work\nhost smtp.example.org\n");
        before = QStringLiteral("true");
    }
    const qsizetype runsBefore = service.runs(172).size();
    service.setHeldScripts({172});
    service.setOutput(172, place.report(QStringLiteral("false")));
    QSignalSpy answers(&MailCheck::instance(), &MailCheck::answered);

    for (int tick = 0; tick < 3; ++tick)
        QCOMPARE(MailRunning({}), before);
    QCOMPARE(service.runs(172).size(), runsBefore + 1);
    QVERIFY(MailCheck::instance().isRunning());
    change(place);
    service.releaseHeldRuns();
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().first().toString(), QStringLiteral("false"));
    QVERIFY(!MailCheck::instance().isRunning());

    QCOMPARE(MailRunning({}), QStringLiteral("false"));
    QCOMPARE(service.runs(172).size(), runsBefore + (asksAgain ? 2 : 1));
}

void TestScriptBridges::sendSessionSharesAPrivateFolder_data()
{
    QTest::addColumn<bool>("runtimeVariable");
    QTest::addColumn<bool>("usableRuntimeFolder");
    QTest::newRow("runtime folder") << true << true;
    QTest::newRow("runtime folder is a link") << true << false;
    QTest::newRow("without $XDG_RUNTIME_DIR, in the support folder") << false << true;
    QTest::newRow("without $XDG_RUNTIME_DIR, a link in the support folder") << false << false;
}

void TestScriptBridges::sendSessionSharesAPrivateFolder()
{
    QFETCH(bool, runtimeVariable);
    QFETCH(bool, usableRuntimeFolder);
    QTemporaryDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    const FolderItem support(dir.path() + QStringLiteral("/support"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(support.createAsFolder());
    EnvironmentOverride environment;
    environment.set("XDG_RUNTIME_DIR", runtimeVariable ? runtime.toUtf8() : QByteArray());
    const QString programFolder = runtimeVariable ? runtime + QStringLiteral("/Sender")
                                                  : support.absolutePath() + QStringLiteral("/.runtime");
    if (!usableRuntimeFolder) {
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/elsewhere")));
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/elsewhere"), programFolder));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No private folder")));
    }
    FakeScripts service;
    const auto folderOfRun = [&service](qsizetype run) {
        return service.runs(177).at(run).environment.value(sendCacheVariable, QStringLiteral("unset"));
    };
    const QVariantList message = {QStringLiteral("ann@example.org"), QStringLiteral("Hi"),
                                  QStringLiteral("a@example.org"), QStringLiteral("/tmp/a.txt")};

    sendAndWait(message, QString());
    QString folder;
    {
        const OutgoingMailSession session(QStringLiteral("Sender"), support);
        folder = session.folder();
        sendAndWait(message, folder);
        sendAndWait(message, folder);
        QCOMPARE(folderOfRun(1), folder);
        QCOMPARE(folderOfRun(2), folder);
        if (usableRuntimeFolder) {
            QVERIFY(folder.startsWith(programFolder + QStringLiteral("/send-")));
            for (const QString& path : {programFolder, folder}) {
                struct stat info {};
                QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
                QVERIFY(S_ISDIR(info.st_mode));
                QCOMPARE(info.st_mode & 0777, 0700u);
                QCOMPARE(info.st_uid, ::geteuid());
            }
            // What a send script leaves there goes with the folder.
            TestFiles::write(FolderItem(folder + QStringLiteral("/message")), "message");
        } else {
            QVERIFY(folder.isEmpty());
            QVERIFY(QDir(dir.path() + QStringLiteral("/elsewhere")).isEmpty());
        }
    }
    sendAndWait(message, QString());
    // Without a send's folder the variable is set all the same, empty, so none inherited can count.
    QCOMPARE(folderOfRun(0), QString());
    QCOMPARE(folderOfRun(3), QString());
    if (usableRuntimeFolder)
        QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestScriptBridges)
#include "TestScriptBridges.moc"
