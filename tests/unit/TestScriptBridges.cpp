/*
 * Tests the script bridges: functions that each run one script through the script service and, for
 * some, return the script's text output. Every test installs a FakeScripts, which records each run
 * with its id, parameters and environment and answers with a chosen output or result, so no real
 * script runs. The tests cover which id each bridge runs and how call values become typed
 * ScriptParameter values. They also cover how a failed send's result becomes an OutgoingMailResult
 * reason. Finally, they check how an OutgoingMailSession's private folder reaches the sends made
 * within it through an environment variable.
 */
#include "app/App.h"
#include "app/core/OutgoingMailSession.h"
#include "app/core/ScriptBridges.h"
#include "platform/core/FolderItem.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/MailChecks.h"
#include "tests/support/OutgoingMails.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// One table row: the test row's name, the script id the bridge must run, and a call that yields
// the bridge's text.
struct Bridge {
    const char* name;
    int id;
    std::function<QString(const QVariantList&)> call;
};

// The variable through which each send run receives its session folder.
const QString sendCacheVariable = QStringLiteral("OUTGOINGMAIL4_CACHE");

// Every bridge as one that answers text; the ones without an answer give "".
const QList<Bridge>& bridges()
{
    // A function-local static built once, so the order stays fixed and the indices stored by
    // eachBridgeRunsItsScript_data keep pointing at the same bridges. Bridges with no answer are
    // wrapped with the comma operator, which makes the call and then yields an empty QString.
    static const QList<Bridge> all = {
        {"AddressBookMail", 169, AddressBookMail},
        {"LaunchMail", 170, [](const QVariantList& v) { return LaunchMail(v), QString(); }},
        {"LaunchABook", 171, [](const QVariantList& v) { return LaunchABook(v), QString(); }},
        // Its script runs in the background, and the next tick gets its answer.
        {"MailRunning", 172,
         [](const QVariantList& v) {
             // The first call starts the script; once waitForFileCalls succeeds, the second call
             // reads the answer it left. The test still expects exactly one run, so that second
             // call must not start another script.
             MailRunning(v);
             return waitForFileCalls() ? MailRunning(v) : QString();
         }},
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
    void sendSessionSharesAPrivateFolder_data();
    void sendSessionSharesAPrivateFolder();
};

void TestScriptBridges::eachBridgeRunsItsScript_data()
{
    QTest::addColumn<int>("index");
    // Each row is named after its bridge and carries its index into bridges().
    for (int i = 0; i < bridges().size(); ++i)
        QTest::newRow(bridges().at(i).name) << i;
}

void TestScriptBridges::eachBridgeRunsItsScript()
{
    QFETCH(int, index);
    const Bridge& bridge = bridges().at(index);
    FakeScripts service;
    // The application object keeps what a bridge keeps from one call to the next.
    const class App app;
    const QString output = QStringLiteral("a@example.org, b@example.org");
    // Every bridge gets the same output, so only those that pass it on return it.
    service.setOutput(bridge.id, output);

    const QString answer = bridge.call({});
    QCOMPARE(service.allRuns().size(), 1);
    QCOMPARE(service.allRuns().first().id, bridge.id);
    // Called with no values, so no parameters reach the script.
    QVERIFY(service.allRuns().first().parameters.isEmpty());
    // The ids of AddressBookMail, MailRunning, Mail_EmailAddresses and Mail_FullName, the bridges
    // in the table that return text.
    const bool answers = QList<int>{169, 172, 173, 174}.contains(bridge.id);
    QCOMPARE(answer, answers ? output : QString());
}

void TestScriptBridges::passesValuesInOrderByType_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<ScriptParameter>>("expected");
    // A qint32 stays an integer parameter.
    QTest::newRow("32-bit integer") << QVariantList{7} << QList<ScriptParameter>{qint32(7)};
    // A string that looks like a number stays a string.
    QTest::newRow("string of a digit")
        << QVariantList{QStringLiteral("7")} << QList<ScriptParameter>{QStringLiteral("7")};
    // Spaces, angle brackets and spaces in paths pass unchanged and in their order.
    QTest::newRow("message parameters in order")
        << QVariantList{QStringLiteral("ann@example.org"), QStringLiteral("Hi"),
                        QStringLiteral(" <a@example.org>"), QStringLiteral("/tmp/a b ")}
        << QList<ScriptParameter>{QStringLiteral("ann@example.org"), QStringLiteral("Hi"),
                                  QStringLiteral(" <a@example.org>"), QStringLiteral("/tmp/a b ")};
    // Anything but a 32-bit integer goes by its string form: a 64-bit integer becomes "7", and a
    // null QVariant becomes a null QString.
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
    // Goes through sendAndWait, the same call the OutgoingMail4 bridge makes, with no session
    // folder.
    sendAndWait(values, QString());
    QCOMPARE(service.allRuns().size(), 1);
    // Compared with == only.
    QVERIFY(service.allRuns().first().parameters == expected);
}

void TestScriptBridges::outgoingMailReportsFailure_data()
{
    QTest::addColumn<ScriptResult>("result");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("mailSetupFailed");
    // A successful run gives an empty reason and no setup failure.
    QTest::newRow("exit 0") << ScriptResult{true, 0, false, QString(), QString()} << true << "" << false;
    // The reason comes from the line carrying the OutgoingMail4 prefix, with the prefix and line
    // end removed. Other lines, such as the msmtp one, are ignored.
    QTest::newRow("server refuses the address")
        << ScriptResult{false, 65, false, QString(),
                        "msmtp: server message: 550 5.1.1 No such user\n"
                        "OutgoingMail4: refused by the server: 550 5.1.1 No such user\n"}
        << false << "refused by the server: 550 5.1.1 No such user" << false;
    QTest::newRow("document refused")
        << ScriptResult{false, 66, false, QString(), "OutgoingMail4: the document is not a regular file\n"}
        << false << "the document is not a regular file" << false;
    // With several prefixed lines the last one wins, and CRLF ends are removed too.
    QTest::newRow("no account, the last reason counts")
        << ScriptResult{false, 78, false, QString(),
                        "OutgoingMail4: first\r\nOutgoingMail4: no msmtp account for ann@example.org\r\n"}
        << false << "no msmtp account for ann@example.org" << true;
    // With no prefixed line, the reason falls back to naming the exit status, here 1.
    QTest::newRow("no reason given") << ScriptResult{false, 1, false, QString(), "Traceback\nMemoryError\n"}
                                     << false << "the mail script failed with status 1" << true;
    // A timeout overrides the partial prefixed line.
    QTest::newRow("timed out") << ScriptResult{false, -1, true, QString(), "OutgoingMail4: partial"} << false
                               << "no answer within 120 seconds; sending was stopped" << true;
    // Status −1 without a timeout counts as the script not running, whatever text came back.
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
    // A failed send must log one warning starting with "Sending failed".
    if (!sent)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    const OutgoingMailResult outcome = sendAndWait({QStringLiteral("ann@example.org")}, QString());
    QCOMPARE(outcome.sent, sent);
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(outcome.mailSetupFailed, mailSetupFailed);
}

void TestScriptBridges::sendSessionSharesAPrivateFolder_data()
{
    // When usableRuntimeFolder is false, the program's folder is replaced by a link, which the
    // session must refuse.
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
    // Sender under the runtime folder when the variable is set; otherwise .runtime inside the
    // support folder.
    const QString programFolder = runtimeVariable ? runtime + QStringLiteral("/Sender")
                                                  : support.absolutePath() + QStringLiteral("/.runtime");
    if (!usableRuntimeFolder) {
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/elsewhere")));
        // A link to a real folder, so the session must detect the link itself, not a missing
        // folder.
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/elsewhere"), programFolder));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No private folder")));
    }
    FakeScripts service;
    // Reads the folder variable of one run of id 177, the OutgoingMail4 script. "unset" marks a
    // run that had no such variable at all.
    const auto folderOfRun = [&service](qsizetype run) {
        return service.runs(177).at(run).environment.value(sendCacheVariable, QStringLiteral("unset"));
    };
    const QVariantList message = {QStringLiteral("ann@example.org"), QStringLiteral("Hi"),
                                  QStringLiteral("a@example.org"), QStringLiteral("/tmp/a.txt")};

    // Run 0, before any session exists.
    sendAndWait(message, QString());
    QString folder;
    {
        // Runs 1 and 2 happen while the session lives, and both must receive its folder.
        const OutgoingMailSession session(QStringLiteral("Sender"), support);
        folder = session.folder();
        sendAndWait(message, folder);
        sendAndWait(message, folder);
        QCOMPARE(folderOfRun(1), folder);
        QCOMPARE(folderOfRun(2), folder);
        if (usableRuntimeFolder) {
            // The session's own send- folder sits inside the program folder.
            QVERIFY(folder.startsWith(programFolder + QStringLiteral("/send-")));
            for (const QString& path : {programFolder, folder}) {
                // lstat rather than stat, so a link is seen as a link and fails S_ISDIR.
                struct stat info {};
                QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
                QVERIFY(S_ISDIR(info.st_mode));
                // Only the owner may use it: mode 0700, and owned by the effective user.
                QCOMPARE(info.st_mode & 0777, 0700u);
                QCOMPARE(info.st_uid, ::geteuid());
            }
            // What a send script leaves there goes with the folder.
            TestFiles::write(FolderItem(folder + QStringLiteral("/message")), "message");
        } else {
            // A refused folder gives an empty path, and nothing may have been created through the
            // link.
            QVERIFY(folder.isEmpty());
            QVERIFY(QDir(dir.path() + QStringLiteral("/elsewhere")).isEmpty());
        }
    }
    // Run 3, after the session has ended.
    sendAndWait(message, QString());
    // Without a send's folder the variable is set all the same, empty, so none inherited can count.
    QCOMPARE(folderOfRun(0), QString());
    QCOMPARE(folderOfRun(3), QString());
    // Ending the session removed its folder, along with the file written into it.
    if (usableRuntimeFolder)
        QVERIFY(!QFileInfo::exists(folder));
}

QTEST_MAIN(TestScriptBridges)
#include "TestScriptBridges.moc"
