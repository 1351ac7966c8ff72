#include "BuildSettings.h"
#include "app/App.h"
#include "platform/core/HttpClient.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TemporaryPackage.h"
#include "windows/main/Window1.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString Failed = QStringLiteral("An error occured\n\nFailed to check for new updates.");
const QString NoUpdate = QStringLiteral(
    "There is no update available.  You are currently running the latest version of Vellodrin");

} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void replies_data();
    void replies();
    void requestFailure();
    void requestWithoutTheHttpModule();
    void startsOnlyWhenTheSettingIsOn();

private:
    std::unique_ptr<ProgramRun> run;
};

void TestVersionCheck::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run->start();
}

void TestVersionCheck::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");
    const QString running = QStringLiteral(VELLODRIN_VERSION);
    QTest::newRow("newer") << 200 << "9.9.9"
                           << "Vellodrin Version 9.9.9 is available.";
    QTest::newRow("same") << 200 << running << NoUpdate;
    QTest::newRow("older") << 200 << "0.9.9" << NoUpdate;
    QTest::newRow("more digits after the dots") << 200 << "10.00"
                                                << "Vellodrin Version 10.00 is available.";
    QTest::newRow("trailing line end") << 200 << "9.9.9\n" << Failed;
    QTest::newRow("short") << 200 << "1.0" << Failed;
    QTest::newRow("not a version") << 200 << "<html" << Failed;
    QTest::newRow("error status") << 404 << "9.9.9" << Failed;
}

void TestVersionCheck::replies()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, message);
    Window1().UpdateCheck_PageReceived(QStringLiteral("http://127.0.0.1/version"), status, {}, body);
    QCOMPARE(run->dialogs.messages(), QStringList({message}));
}

void TestVersionCheck::requestFailure()
{
    const RefusedPort refused;
    QVERIFY(refused.port() != 0);
    Window1().UpdateCheck->get(QStringLiteral("http://127.0.0.1:%1/version").arg(refused.port()));
    // The first request loads the HTTP module and starts Qt Network's thread.
    QTRY_COMPARE_WITH_TIMEOUT(run->dialogs.messages(), QStringList({Failed}), Patience);
}

void TestVersionCheck::requestWithoutTheHttpModule()
{
    // A package that lost its lib folder: the check fails as any other, and says so.
    const TemporaryPackage package({});
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^No web page can be fetched: .* is missing$")));
    Window1().UpdateCheck->get(QStringLiteral("http://127.0.0.1:9/version"));
    QTRY_COMPARE_WITH_TIMEOUT(run->dialogs.messages(), QStringList({Failed}), Patience);
}

void TestVersionCheck::startsOnlyWhenTheSettingIsOn()
{
    // The build leaves the address empty, so a check that starts can only fail.
    run.reset();
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "1", "", "", "", "", "", ""});
    run->start();
    QTRY_COMPARE_WITH_TIMEOUT(run->dialogs.messages(), QStringList({Failed}), Patience);
    run.reset();
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "0", "", "", "", "", "", ""});
    run->start();
    // A request of the test's own, to the same address, fails the same way and so reports after a
    // check from the start-up would have: its message must be the only one.
    Window1().UpdateCheck->get(QString::fromUtf8(BuildSettings::UpdateCheckURL));
    QTRY_VERIFY_WITH_TIMEOUT(!run->dialogs.messages().isEmpty(), Patience);
    QCOMPARE(run->dialogs.messages(), QStringList({Failed}));
}

QTEST_MAIN(TestVersionCheck)
#include "TestVersionCheck.moc"
