#include "app/ScriptBridges.h"
#include "tests/support/FakeScripts.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {
struct Bridge {
    const char* name;
    int id;
    std::function<QString(const QVariantList&)> call;
};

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
        {"OutgoingMail4", 177, [](const QVariantList& v) { return OutgoingMail4(v), QString(); }},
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
    OutgoingMail4(values);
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
    const OutgoingMailResult outcome = OutgoingMail4({QStringLiteral("ann@example.org")});
    QCOMPARE(outcome.sent, sent);
    QCOMPARE(outcome.reason, reason);
    QCOMPARE(outcome.mailSetupFailed, mailSetupFailed);
}

void TestScriptBridges::mailRunningIsBoundedTightly()
{
    FakeScripts service;
    MailRunning({});
    OutgoingMail4({QStringLiteral("ann@example.org")});
    // Asked on every 250 ms tick: a hung answer may cost a few ticks, not the window.
    QVERIFY(service.allRuns().at(0).timeLimit <= std::chrono::seconds(1));
    QVERIFY(service.allRuns().at(1).timeLimit > ScriptService::defaultTimeLimit);
}

QTEST_GUILESS_MAIN(TestScriptBridges)
#include "TestScriptBridges.moc"
