#include "app/OutgoingMailSession.h"
#include "app/ScriptBridges.h"
#include "platform/core/FolderItem.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
        {"OutgoingMail4", 177, [](const QVariantList& v) { return OutgoingMail4(v, QString()), QString(); }},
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
    void mailRunningKeepsNoStoppedCheck();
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
    OutgoingMail4(values, QString());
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
    const OutgoingMailResult outcome = OutgoingMail4({QStringLiteral("ann@example.org")}, QString());
    QCOMPARE(outcome.sent, sent);
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(outcome.mailSetupFailed, mailSetupFailed);
}

void TestScriptBridges::mailRunningIsBoundedTightly()
{
    FakeScripts service;
    MailRunning({});
    OutgoingMail4({QStringLiteral("ann@example.org")}, QString());
    // Asked on every 250 ms tick: a hung answer may cost a few ticks, not the window.
    QVERIFY(service.allRuns().at(0).timeLimit <= std::chrono::seconds(2));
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
    service.setOutput(172, QStringLiteral("true"));
    for (int tick = 0; tick < 4; ++tick)
        QCOMPARE(MailRunning({}), QStringLiteral("true"));
    QCOMPARE(service.runs(172).size(), 1);

    change(place);
    service.setOutput(172, QStringLiteral("false"));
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

void TestScriptBridges::mailRunningKeepsNoStoppedCheck()
{
    MsmtpPlace place;
    FakeScripts service;
    service.setDefaultResult(ScriptResult{false, -1, true, QString(), QString()});
    MailRunning({});
    MailRunning({});
    QCOMPARE(service.runs(172).size(), 2);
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

    OutgoingMail4(message, QString());
    QString folder;
    {
        const OutgoingMailSession session(QStringLiteral("Sender"), support);
        folder = session.folder();
        OutgoingMail4(message, folder);
        OutgoingMail4(message, folder);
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
    OutgoingMail4(message, QString());
    // Without a send's folder the variable is set all the same, empty, so none inherited can count.
    QCOMPARE(folderOfRun(0), QString());
    QCOMPARE(folderOfRun(3), QString());
    if (usableRuntimeFolder)
        QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestScriptBridges)
#include "TestScriptBridges.moc"
