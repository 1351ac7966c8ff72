#include "platform/core/ScopedOverride.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Checklist.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/StalledFileCalls.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// The end of a session allows 5 seconds; the rest is room for a busy machine.
constexpr auto endOfSessionBound = 7s;

void writeOldFile(const QString& path, const QByteArray& contents)
{
    TestFiles::write(FolderItem(path), contents);
    TestFiles::makeOld(path);
}
} // namespace

// A file system that stops answering (a network home that hangs), stood in for by calls that wait
// until the test lets them go: no window waits for it on a timer, and the end of a session gives up
// what it cannot write there in time. Without that, the program's own thread waits in the stalled
// call, and the watchdog ends the test.
class TestStalledFiles : public QObject {
    Q_OBJECT
private slots:
    void ticksGoOnWhileMsmtpAndTheDocumentStall();
    void endOfSessionGivesUpASettingsFileThatStalls_data();
    void endOfSessionGivesUpASettingsFileThatStalls();
};

void TestStalledFiles::ticksGoOnWhileMsmtpAndTheDocumentStall()
{
    ProgramRun run;
    const QString network = run.environment.path() + QStringLiteral("/network");
    QVERIFY(QDir().mkpath(network));
    const QString config = network + QStringLiteral("/msmtprc");
    const QString document = network + QStringLiteral("/report.txt");
    writeOldFile(config, "account work\nhost smtp.example.org\nfrom ann@example.com\n");
    writeOldFile(document, "text\n");
    run.scripts.setOutput(172, config + QStringLiteral("\n\ntrue"));
    run.start();
    class Window1& w = Window1();
    w.SourceFieldA1->setText(document);
    w.PopupMenuA1->addRow(QStringLiteral("ann@example.com"));
    w.PopupMenuA1->setListIndex(1);
    w.SubFieldA1->setText(QStringLiteral("Report"));
    w.Listbox1b->addRow(QStringLiteral("bob@example.org"));
    QVERIFY(tickChecklist(w, run.scripts));
    QVERIFY(w.SendButtonA1->isEnabled());

    // Both change just before their file system stalls.
    QVERIFY(QFile::remove(document));
    writeOldFile(config, "account work\nfrom ann@example.com\n");
    run.scripts.setOutput(172, config + QStringLiteral("\n\nfalse"));
    const Watchdog watchdog(4 * PatienceDuration, "The main window's ticks on stalled files");
    StalledFileCalls stall(network);
    QTRY_VERIFY_WITH_TIMEOUT(StalledFileCalls::waiting() > 0, Patience);

    w.SubFieldA1->clear();
    QTRY_VERIFY_WITH_TIMEOUT(w.StaticText10c->isHidden(), Patience);
    QVERIFY(!w.SendButtonA1->isEnabled());
    w.SubFieldA1->setText(QStringLiteral("Report"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.StaticText10c->isHidden(), Patience);
    // Unanswered, the two keep what they last showed.
    QVERIFY(!w.StaticText10a->isHidden());
    QVERIFY(!w.StaticText10e->isHidden());
    w.runMenuHandler(QStringLiteral("HelpPrefs"));
    QTRY_VERIFY_WITH_TIMEOUT(WindowP().isVisible(), Patience);
    QVERIFY(StalledFileCalls::waiting() > 0);

    stall.release();
    QTRY_VERIFY_WITH_TIMEOUT(w.StaticText10a->isHidden(), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(w.StaticText10e->isHidden(), Patience);
    QCOMPARE(w.MailFieldA1->text(), QStringLiteral("false"));
    QVERIFY(!w.SendButtonA1->isEnabled());
}

void TestStalledFiles::endOfSessionGivesUpASettingsFileThatStalls_data()
{
    QTest::addColumn<StalledFileCalls::Calls>("calls");
    QTest::addColumn<QString>("told");
    QTest::newRow("before the new file is written")
        << StalledFileCalls::Calls::LooksAndOpenings
        << QStringLiteral("could not be saved to \"%1\": the file system did not answer within 2 seconds$");
    // The old file or the new one may be there now, whichever the file system ends with.
    QTest::newRow("while the new file takes the old one's place")
        << StalledFileCalls::Calls::Renames
        << QStringLiteral("may not have been saved to \"%1\": the file system did not answer within 2 "
                          "seconds while the new file took the place of the old one$");
}

// A logout or a shutdown while the settings file's file system stalls: the program ends in time all
// the same, and says on standard error, where a box would reach nobody, what became of the settings.
void TestStalledFiles::endOfSessionGivesUpASettingsFileThatStalls()
{
    QFETCH(StalledFileCalls::Calls, calls);
    QFETCH(QString, told);
    ProgramRun run;
    const ScopedOverride<DialogProvider> realDialogs(nullptr);
    run.writeSettings({"100", "200", "", "", "", "", "", "", "Hello"});
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    const QString settings = run.settingsPath();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The settings ") +
                                                          told.arg(QRegularExpression::escape(settings))));
    const Watchdog watchdog(2 * PatienceDuration, "The end of a session with a stalled settings file");
    // A rename names the file behind any link on the way.
    StalledFileCalls stall(calls == StalledFileCalls::Calls::Renames ? QFileInfo(settings).canonicalFilePath()
                                                                     : settings,
                           calls);

    QElapsedTimer sinceTheSignal;
    QTimer::singleShot(0, [&sinceTheSignal] {
        sinceTheSignal.start();
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(Patience);
    QCOMPARE(QCoreApplication::exec(), 0);
    const qint64 elapsed = sinceTheSignal.elapsed();
    QVERIFY2(elapsed < std::chrono::milliseconds(endOfSessionBound).count(),
             qPrintable(QString::number(elapsed)));
    QCOMPARE(StalledFileCalls::waiting(), 1);

    // The write that was given up goes on by itself once the file system answers.
    stall.release();
    QTRY_COMPARE_WITH_TIMEOUT(run.readSettings().value(8), QStringLiteral("Hello"), Patience);
}

QTEST_MAIN(TestStalledFiles)
#include "TestStalledFiles.moc"
