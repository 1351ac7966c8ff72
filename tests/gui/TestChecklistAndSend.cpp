/*
 * Tests the main window's checklist and its send. Five items (Mail, document, sender, subject,
 * recipient) each show a mark label while they hold, and Send is expected to be enabled only when
 * all five do. Scripts are addressed by id through run->scripts. Script 172 is the mail check,
 * whose output lands in MailFieldA1. Script 177 runs once per recipient row with recipient,
 * subject, sender and document as arguments, and runs() reads these back. Ticks are driven through
 * Timer1_Action, Timer2_Action or tickChecklist, and sends through pressSendAndWait. setDuringRun
 * hooks let a test act while a script is running, and run->dialogs records the messages and
 * questions the program shows.
 */
#include "app/App.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/Sound.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Checklist.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MailChecks.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RefusedRemovals.h"
#include "tests/support/Sends.h"
#include "tests/support/TestFiles.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>

class TestChecklistAndSend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void checklist_data();
    void checklist();
    void mailItemFollowsMsmtpWithoutAProcessATick();
    void mailItemSaysWhyMsmtpRefuses_data();
    void mailItemSaysWhyMsmtpRefuses();
    void slowMailCheckHoldsUpNoOtherItem();
    void subjectOfBlanksHoldsAndGoesOutEmpty();
    void buttonStates();
    void sendsOneMessagePerRowInOrder();
    void chimeFollowsTheSetting_data();
    void chimeFollowsTheSetting();
    void failedMessagesAreReportedInsteadOfTheChime();
    void unrecordedSendIsToldAtItsEnd_data();
    void unrecordedSendIsToldAtItsEnd();
    void recordThatCannotGoSaysWhy();
    void sendTakesTheWindowAsItStoodWhenPressed();
    void focusStaysWhereTheUserLeftIt_data();
    void focusStaysWhereTheUserLeftIt();
    void sendTurningOffWithTheFocusKeepsTheSubject();
    void pressingSendDuringASendDoesNothing();
    void quitWhileTheReportShowsFollowsIt();
    void noSendStartsOnceTheProgramQuits();
    void defaultSubject_data();
    void defaultSubject();

private:
    void makeReady();
    // Ready, the window active and Send holding the keyboard focus.
    bool readyWithTheFocusOnSend();
    std::unique_ptr<ProgramRun> run;
    // Path of the text file the document item points at. init creates it, and removing it is how
    // tests take that item away.
    QString document;
};

void TestChecklistAndSend::init()
{
    run = std::make_unique<ProgramRun>();
    // The seventh line is "1", the setting chimeFollowsTheSetting varies.
    // recordThatCannotGoSaysWhy relies on it to expect one chime.
    run->writeSettings({"100", "200", "", "", "", "", "1", "", ""});
    document = run->environment.path() + QStringLiteral("/report.txt");
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text\n");
}

// All five items hold: Mail runs, a document, a sender, a subject and one recipient.
void TestChecklistAndSend::makeReady()
{
    // The check's output is set before start, so the first mail check already answers true.
    run->scripts.setOutput(172, QStringLiteral("true"));
    run->start();
    class Window1& w = Window1();
    w.SourceFieldA1->setText(document);
    w.PopupMenuA1->addRow(QStringLiteral("ann@example.com"));
    w.ListboxA1->addRow(QStringLiteral("ann@example.com"));
    // Column 2 holds the full From form that every send passes as its third argument. Popup index
    // 1 picks this sender, while index 0 is what the checklist test uses to take the sender away.
    w.ListboxA1->setCell(1, 2, QStringLiteral("Ann Example <ann@example.com>"));
    w.PopupMenuA1->setListIndex(1);
    w.SubFieldA1->setText(QStringLiteral("Report"));
    // This is the only recipient, so the first message of every send built on makeReady goes to
    // it.
    w.Listbox1b->addRow(QStringLiteral("bob@example.org"));
}

bool TestChecklistAndSend::readyWithTheFocusOnSend()
{
    makeReady();
    class Window1& w = Window1();
    // Each step can fail in a slow or headless session. The helper returns false instead of
    // asserting, and callers QVERIFY the result.
    if (!tickChecklist(w, run->scripts) || !w.SendButtonA1->isEnabled() ||
        !QTest::qWaitFor([&w] { return w.isVisible(); }, Patience))
        return false;
    // Keyboard focus is only granted in an active window, so the window is activated and awaited
    // before focusing Send.
    w.frame()->activateWindow();
    if (!QTest::qWaitForWindowActive(w.frame(), Patience))
        return false;
    w.SendButtonA1->setFocus();
    return w.SendButtonA1->hasFocus();
}

void TestChecklistAndSend::checklist_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("all five") << "";
    // One row has nothing missing, then there is one row per item, named by the string checklist()
    // matches against.
    for (const char* item : {"mail", "source", "sender", "subject", "recipient"})
        QTest::newRow(item) << QString::fromLatin1(item);
}

void TestChecklistAndSend::checklist()
{
    QFETCH(QString, missing);
    makeReady();
    class Window1& w = Window1();
    // Each branch removes exactly one item: the mail check answers false, the document file is
    // gone, the sender is set to index 0, the subject is emptied, or the recipient rows are
    // deleted.
    if (missing == QLatin1String("mail"))
        run->scripts.setOutput(172, QStringLiteral("false"));
    else if (missing == QLatin1String("source"))
        QFile::remove(document);
    else if (missing == QLatin1String("sender"))
        w.PopupMenuA1->setListIndex(0);
    else if (missing == QLatin1String("subject"))
        w.SubFieldA1->clear();
    else if (missing == QLatin1String("recipient"))
        w.Listbox1b->deleteAllRows();
    QVERIFY(tickChecklist(w, run->scripts));
    const QPair<const char*, Label*> marks[] = {{"mail", w.StaticText10e},
                                                {"source", w.StaticText10a},
                                                {"sender", w.StaticText10b},
                                                {"subject", w.StaticText10c},
                                                {"recipient", w.StaticText10d}};
    // Only the missing item's mark must be hidden; every other mark shows.
    for (const auto& [item, mark] : marks)
        QCOMPARE(!mark->isHidden(), missing != QLatin1String(item));
    QCOMPARE(w.SendButtonA1->isEnabled(), missing.isEmpty());
    QCOMPARE(w.MailFieldA1->text(),
             missing == QLatin1String("mail") ? QStringLiteral("false") : QStringLiteral("true"));
    // The mail check is expected to have run at least once whichever item is missing.
    QVERIFY(!run->scripts.runs(172).isEmpty());
}

// The real check against msmtp's configuration: each change shows at the next tick, and ticks
// while nothing changes start no process.
void TestChecklistAndSend::mailItemFollowsMsmtpWithoutAProcessATick()
{
    // A system-wide file would also be read by msmtp and change the outcomes below.
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    EnvironmentOverride environment;
    // HOME points at the run folder, so msmtp finds only the configurations written here.
    environment.set("HOME", run->environment.path().toUtf8());
    // Script 172 runs for real against msmtp here, instead of answering with a set output.
    run->scripts.setRealScripts({172});
    run->start();
    class Window1& w = Window1();
    const QString config = run->environment.configHome() + QStringLiteral("/msmtp/config");
    QVERIFY(QDir().mkpath(QFileInfo(config).path()));
    const auto writeConfig = [&config](const QByteArray& text) {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        TestFiles::makeOld(config);
    };
    // The check answers in the background; the tick after its answer starts none while it holds.
    const auto mailHolds = [this, &w] {
        // Two ticks per round: one may start a check, and the next shows the answer and, while
        // nothing has changed, starts none.
        for (int tick = 0; tick < 2; ++tick) {
            w.Timer2_Action();
            waitForMailCheck(run->scripts);
        }
        return !w.StaticText10e->isHidden();
    };

    writeConfig("account work\nhost smtp.example.org\nfrom ann@example.org\n");
    QVERIFY(mailHolds());
    // The count is taken after the first steady round. Eight more rounds without a change must
    // start no further check.
    const qsizetype checks = run->scripts.runs(172).size();
    for (int tick = 0; tick < 8; ++tick)
        QVERIFY(mailHolds());
    QCOMPARE(run->scripts.runs(172).size(), checks);

    // Without a host line, msmtp is expected to refuse the account and the item drops.
    writeConfig("account work\nfrom ann@example.org\n");
    QVERIFY(!mailHolds());
    writeConfig("account work\nhost smtp.example.org\nfrom ann@example.org\n");
    QVERIFY(mailHolds());
    {
        EnvironmentOverride noMsmtp;
        // PATH now holds only the run folder, so msmtp cannot be found. Leaving the block restores
        // PATH and the item holds again.
        noMsmtp.set("PATH", run->environment.path().toUtf8());
        QVERIFY(!mailHolds());
    }
    QVERIFY(mailHolds());
    QVERIFY(QFile::remove(config));
    QVERIFY(!mailHolds());
    // Five changes follow the steady count: host removed, host back, PATH emptied, PATH restored,
    // and the file removed. Each change cost exactly one check, giving checks + 5.
    QCOMPARE(run->scripts.runs(172).size(), checks + 5);
}

void TestChecklistAndSend::mailItemSaysWhyMsmtpRefuses_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("why");
    // The %1 in each expected text is replaced by the configuration path in the test.
    const QByteArray account = "account work\nhost smtp.example.org\nfrom ann@example.org\n";
    QTest::newRow("msmtp accepts it") << account << "";
    QTest::newRow("unknown command") << account + "garbage line\n"
                                     << "msmtp: %1: line 4: unknown command garbage";
    QTest::newRow("account it cannot resolve")
        << QByteArray("account work : undefined\nhost smtp.example.org\nfrom ann@example.org\n")
        << "msmtp: %1: line 1: account undefined not (yet) defined";
}

// What msmtp says of the configuration shows over the Mail item, where the mark is not; once msmtp
// accepts it, the item shows no words again.
void TestChecklistAndSend::mailItemSaysWhyMsmtpRefuses()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, why);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    EnvironmentOverride environment;
    environment.set("HOME", run->environment.path().toUtf8());
    run->scripts.setRealScripts({172});
    makeReady();
    class Window1& w = Window1();
    // The configuration goes to .msmtprc in the overridden HOME.
    const QString path = run->environment.path() + QStringLiteral("/.msmtprc");
    // The first pass writes the row's configuration and the second a good one. Every row therefore
    // ends with the item holding, no words shown and Send enabled.
    for (const QByteArray& text :
         {config, QByteArray("account work\nhost smtp.example.org\nfrom ann@example.org\n")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        TestFiles::makeOld(path);
        QVERIFY(tickChecklist(w, run->scripts));
        // Words are expected only on the first pass, with the path filling %1. The same text goes
        // on both StaticText10e and StaticText0e, and the mark hides while it shows.
        const QString shown = text == config ? why.arg(path) : QString();
        QCOMPARE(w.StaticText10e->helpTag(), shown);
        QCOMPARE(w.StaticText0e->helpTag(), shown);
        QCOMPARE(w.StaticText10e->isHidden(), !shown.isEmpty());
        QCOMPARE(w.SendButtonA1->isEnabled(), shown.isEmpty());
    }
}

// A check that takes long holds up nothing: while it runs, the other items follow the window at the
// next ticks, and its answer shows as soon as it comes.
void TestChecklistAndSend::slowMailCheckHoldsUpNoOtherItem()
{
    // Held runs of 172 start but do not finish until released, so Mail stays unknown meanwhile.
    run->scripts.setHeldScripts({172});
    makeReady();
    class Window1& w = Window1();
    // Wait until the one check is underway before changing other items.
    QTRY_COMPARE_WITH_TIMEOUT(run->scripts.heldRuns(), 1, Patience);
    w.SubFieldA1->clear();
    // These waits rely on the window's own timer, not hand ticks, so the subject item must follow
    // the field while the check is still held.
    QTRY_VERIFY_WITH_TIMEOUT(w.StaticText10c->isHidden(), Patience);
    QTest::keyClicks(w.SubFieldA1, QStringLiteral("Report"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.StaticText10c->isHidden(), Patience);
    // Still the one check, and Mail not known yet.
    QCOMPARE(run->scripts.heldRuns(), 1);
    QCOMPARE(run->scripts.runs(172).size(), 1);
    QVERIFY(w.StaticText10e->isHidden());
    QVERIFY(!w.SendButtonA1->isEnabled());

    // Releasing gives the answer true, and it shows at once without another tick.
    run->scripts.releaseHeldRuns();
    QCOMPARE(w.MailFieldA1->text(), QStringLiteral("true"));
    QVERIFY(!w.StaticText10e->isHidden());
    QVERIFY(w.SendButtonA1->isEnabled());
}

void TestChecklistAndSend::subjectOfBlanksHoldsAndGoesOutEmpty()
{
    makeReady();
    class Window1& w = Window1();
    // With blanks only, the subject item is expected to hold and Send to be enabled.
    w.SubFieldA1->setText(QStringLiteral(" \t  "));
    QVERIFY(tickChecklist(w, run->scripts));
    QVERIFY(!w.StaticText10c->isHidden());
    QVERIFY(w.SendButtonA1->isEnabled());
    QVERIFY(pressSendAndWait(w));
    const auto sends = run->scripts.runs(177);
    QCOMPARE(sends.size(), 1);
    // Argument 1 is the subject. Blanks are expected to go out as an empty subject.
    QCOMPARE(sends[0].arguments().value(1), QString());
    w.SubFieldA1->setText(QString());
    // A truly empty subject drops the item at the next tick.
    w.Timer2_Action();
    QVERIFY(w.StaticText10c->isHidden());
    QVERIFY(!w.SendButtonA1->isEnabled());
}

void TestChecklistAndSend::buttonStates()
{
    run->start();
    class Window1& w = Window1();
    // With nothing set up, Timer1_Action leaves these controls disabled, and Canvas2 still shows a
    // backdrop.
    w.Timer1_Action();
    QVERIFY(!w.ShowButtonA1->isEnabled());
    QVERIFY(!w.PopupMenuA1->isEnabled());
    QVERIFY(!w.AddButtonA1->isEnabled());
    QVERIFY(!w.AddButtonA2->isEnabled());
    QVERIFY(!w.DelButtonA2->isEnabled());
    QVERIFY(w.Canvas2->backdrop());

    w.SourceFieldA1->setText(document);
    w.PopupMenuA1->addRow(QStringLiteral("ann@example.com"));
    w.Listbox1a->addRow(QStringLiteral("a@example.com"));
    w.Listbox1b->addRow(QStringLiteral("b@example.com"));
    w.Timer1_Action();
    // A document, a sender and one row in each list enable these controls. AddButtonA1 and
    // DelButtonA1 also need a row selected in both lists.
    for (QWidget* control : std::initializer_list<QWidget*>{w.ShowButtonA1, w.LaunchButtonA1, w.CheckBoxA1,
                                                            w.PopupMenuA1, w.AddButtonA2, w.DelButtonA2})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(!w.AddButtonA1->isEnabled());
    QVERIFY(!w.DelButtonA1->isEnabled());
    // The backdrop is saved to compare against once the rows and the document are gone.
    const auto arrowWithRows = w.Canvas2->backdrop();

    w.Listbox1a->setListIndex(0);
    w.Listbox1b->setListIndex(0);
    w.Timer1_Action();
    QVERIFY(w.AddButtonA1->isEnabled());
    QVERIFY(w.DelButtonA1->isEnabled());

    w.Listbox1a->deleteAllRows();
    QFile::remove(document);
    // tickChecklist takes in the removed document before Timer1_Action updates the buttons.
    QVERIFY(tickChecklist(w, run->scripts));
    w.Timer1_Action();
    QVERIFY(w.Canvas2->backdrop() != arrowWithRows);
    QVERIFY(!w.ShowButtonA1->isEnabled());
    QVERIFY(!w.CheckBoxA1->isEnabled());
}

void TestChecklistAndSend::sendsOneMessagePerRowInOrder()
{
    makeReady();
    class Window1& w = Window1();
    w.Listbox1b->deleteAllRows();
    // Recipients carry blanks on either side and are expected trimmed in the arguments. The
    // subject is expected trimmed too, while the document path keeps its trailing blank.
    for (const char* recipient : {"  one@example.com ", "two@example.com", "\tthree@example.com"})
        w.Listbox1b->addRow(QLatin1String(recipient));
    w.SubFieldA1->setText(QStringLiteral("  Report  "));
    w.SourceFieldA1->setText(document + QLatin1Char(' '));
    QVERIFY(pressSendAndWait(w));
    const auto sends = run->scripts.runs(177);
    QCOMPARE(sends.size(), 3);
    const char* recipients[] = {"one@example.com", "two@example.com", "three@example.com"};
    for (int i = 0; i < 3; ++i) {
        // Arguments are recipient, subject, sender and document, one run per row in list order.
        QCOMPARE(sends[i].arguments(),
                 QStringList({QLatin1String(recipients[i]), "Report", "Ann Example <ann@example.com>",
                              document + QLatin1Char(' ')}));
    }
    // Nothing in the window changes: the same list can be sent again.
    QCOMPARE(w.Listbox1b->listCount(), 3);
    QCOMPARE(w.SubFieldA1->text(), QStringLiteral("  Report  "));
}

void TestChecklistAndSend::chimeFollowsTheSetting_data()
{
    QTest::addColumn<QString>("line7");
    QTest::addColumn<int>("plays");
    // line7 replaces the seventh settings line. Only a value whose whole part is 1 is expected to
    // chime.
    QTest::newRow("on") << "1" << 1;
    QTest::newRow("off") << "0" << 0;
    QTest::newRow("two") << "2" << 0;
    // The line's value as a whole number, cut toward zero, is what counts, though the box shows these
    // off.
    QTest::newRow("1.2") << "1.2" << 1;
    QTest::newRow("1.5") << "1.5" << 1;
    QTest::newRow("0.9") << "0.9" << 0;
}

void TestChecklistAndSend::chimeFollowsTheSetting()
{
    QFETCH(QString, line7);
    QFETCH(int, plays);
    // The settings are rewritten before makeReady starts the program, replacing the ones init
    // wrote.
    run->writeSettings({"100", "200", "", "", "", "", line7, "", ""});
    makeReady();
    QVERIFY(App().MySound1);
    QVERIFY(pressSendAndWait(Window1()));
    QCOMPARE(App().MySound1->timesPlayed(), plays);
    // A successful send shows no message, whether or not it chimes.
    QVERIFY(run->dialogs.messages().isEmpty());
}

void TestChecklistAndSend::failedMessagesAreReportedInsteadOfTheChime()
{
    makeReady();
    class Window1& w = Window1();
    w.Listbox1b->deleteAllRows();
    for (const char* recipient : {"a@example.com", "bad@example.com", "c@example.com", "worse@example.com"})
        w.Listbox1b->addRow(QLatin1String(recipient));
    // Two of the four recipients fail. All four messages still run, the failures are reported in
    // list order in one message, and no chime plays.
    run->scripts.setFailingRecipients({"bad@example.com", "worse@example.com"});
    QVERIFY(pressSendAndWait(w));
    QCOMPARE(run->scripts.runs(177).size(), 4);
    QCOMPARE(run->dialogs.messages(),
             QStringList("The document could not be sent to:\n\n"
                         "bad@example.com: refused by the server: 550 5.1.1 Mailbox unavailable\n"
                         "worse@example.com: refused by the server: 550 5.1.1 Mailbox unavailable"));
    QCOMPARE(App().MySound1->timesPlayed(), 0);
}

void TestChecklistAndSend::unrecordedSendIsToldAtItsEnd_data()
{
    // fullFromRun is the number of 177 runs after which the disk fills. With 0 it is full before
    // the send starts; with 2 it fills after the second message.
    QTest::addColumn<int>("fullFromRun");
    QTest::addColumn<QString>("told");
    const QString ended = QStringLiteral(" Had Vellodrin been ended during the send, its next start could ");
    QTest::newRow("no room for the record")
        << 0
        << "This send could not be recorded in %1: File too large." + ended +
               "not have told you which recipients the document did not "
               "reach.";
    QTest::newRow("no room from the second message on")
        << 2
        << "The document could not be sent to:\n\n"
           "second@example.org: refused by the server: 550 5.1.1 Mailbox unavailable\n\n"
           "From recipient 2 (second@example.org) on, this send could not be recorded in %1: File too "
           "large." +
               ended + "have told you only that those recipients may or may not have received the document.";
}

// The disk fills up during the send: the messages go out all the same, and the end of the send says
// what a cut-short send would not have been able to tell.
void TestChecklistAndSend::unrecordedSendIsToldAtItsEnd()
{
    QFETCH(int, fullFromRun);
    QFETCH(QString, told);
    makeReady();
    class Window1& w = Window1();
    w.Listbox1b->addRow(QStringLiteral("second@example.org"));
    w.Listbox1b->addRow(QStringLiteral("third@example.org"));
    const QString record = run->supportFolder() + QStringLiteral("/Sending.txt");
    std::optional<FileSizeLimit> disk;
    if (fullFromRun == 0)
        disk.emplace(1);
    else
        run->scripts.setFailingRecipients({"second@example.org"});
    // Once the fullFromRun-th message has run, the limit is fixed at the record's current size, so
    // the record cannot grow any further.
    run->scripts.setDuringRun([&](int id) {
        if (id == 177 && run->scripts.runs(177).size() == fullFromRun)
            disk.emplace(QFileInfo(record).size());
    });
    if (fullFromRun > 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    QVERIFY(pressSendAndWait(w));
    disk.reset();
    QCOMPARE(run->scripts.runs(177).size(), 3);
    QCOMPARE(run->dialogs.messages(), QStringList{told.arg(record)});
    // The record is removed at the end of the send even though writing to it failed.
    QVERIFY(!QFileInfo::exists(record));
}

// The record of a send that is over cannot be removed: the user learns why it will come back.
void TestChecklistAndSend::recordThatCannotGoSaysWhy()
{
    makeReady();
    const QString record = run->supportFolder() + QStringLiteral("/Sending.txt");
    {
        // Removing the record fails while this is in scope. The send itself succeeds, so the chime
        // still plays once alongside the message.
        const RefusedRemovals refused(record);
        QVERIFY(pressSendAndWait(Window1()));
    }
    QCOMPARE(App().MySound1->timesPlayed(), 1);
    QCOMPARE(
        run->dialogs.messages(),
        QStringList{"The record of the send, " + record +
                    ", could not be removed: Permission denied. Vellodrin will tell of the send again at "
                    "its next start, until the file can be removed."});
    QVERIFY(QFileInfo::exists(record));
}

// The window stays usable while the messages go out; what is changed meanwhile belongs to the next
// send.
void TestChecklistAndSend::sendTakesTheWindowAsItStoodWhenPressed()
{
    makeReady();
    class Window1& w = Window1();
    w.Listbox1b->addRow(QStringLiteral("second@example.org"));
    w.Listbox1b->addRow(QStringLiteral("third@example.org"));
    // The hook runs for every message and changes each field. Every message must still carry the
    // values the window held when Send was pressed.
    run->scripts.setDuringRun([&w](int id) {
        if (id != 177)
            return;
        w.Listbox1b->deleteAllRows();
        w.SubFieldA1->setText(QStringLiteral("Other"));
        w.AddressFieldA1->setText(QStringLiteral("eve@example.net"));
        w.SourceFieldA1->setText(QStringLiteral("/elsewhere.txt"));
    });
    QVERIFY(pressSendAndWait(w));
    const auto sends = run->scripts.runs(177);
    QCOMPARE(sends.size(), 3);
    const char* recipients[] = {"bob@example.org", "second@example.org", "third@example.org"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sends[i].arguments(), QStringList({QLatin1String(recipients[i]), "Report",
                                                    "Ann Example <ann@example.com>", document}));
    }
}

void TestChecklistAndSend::focusStaysWhereTheUserLeftIt_data()
{
    QTest::addColumn<bool>("moveFocus");
    QTest::newRow("on Send") << false;
    QTest::newRow("moved to the list while sending") << true;
}

// Disabling the focused Send once passed the focus to the subject with its text selected, and the
// next keystroke replaced the subject.
void TestChecklistAndSend::focusStaysWhereTheUserLeftIt()
{
    QFETCH(bool, moveFocus);
    QVERIFY(readyWithTheFocusOnSend());
    class Window1& w = Window1();
    QWidget* subjectFocusedDuringSend = nullptr;
    // The hook notes whether the subject ever held the focus while a message went out. With
    // moveFocus, the user moves the focus to the list mid-send.
    run->scripts.setDuringRun([&](int id) {
        if (id != 177)
            return;
        if (QApplication::focusWidget() == w.SubFieldA1)
            subjectFocusedDuringSend = w.SubFieldA1;
        if (moveFocus)
            w.Listbox1b->setFocus();
    });
    // Space presses the focused Send as a user would.
    QTest::keyClick(w.SendButtonA1, Qt::Key_Space);
    QVERIFY(waitForSendToEnd(w));
    QCOMPARE(run->scripts.runs(177).size(), 1);
    QVERIFY(!subjectFocusedDuringSend);
    QWidget* expected = moveFocus ? static_cast<QWidget*>(w.Listbox1b) : w.SendButtonA1;
    QCOMPARE(QApplication::focusWidget(), expected);
    QVERIFY(w.SubFieldA1->selectedText().isEmpty());
    // A keystroke after the send must not reach the subject, which stays Report.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QCOMPARE(w.SubFieldA1->text(), QStringLiteral("Report"));
}

// Send turns off while it has the focus (the sender was taken away, say): the focus goes where a key
// changes no text, not into the subject with its text selected.
void TestChecklistAndSend::sendTurningOffWithTheFocusKeepsTheSubject()
{
    QVERIFY(readyWithTheFocusOnSend());
    class Window1& w = Window1();
    // Index 0 takes the sender away, so the next tick disables Send while it holds the focus. The
    // list is expected to receive the focus instead.
    w.PopupMenuA1->setListIndex(0);
    w.Timer2_Action();
    QVERIFY(!w.SendButtonA1->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.Listbox1b);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    // X and then Backspace go to the list, and the subject is left unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(w.SubFieldA1->text(), QStringLiteral("Report"));
}

void TestChecklistAndSend::pressingSendDuringASendDoesNothing()
{
    makeReady();
    class Window1& w = Window1();
    w.Listbox1b->addRow(QStringLiteral("second@example.org"));
    QVERIFY(tickChecklist(w, run->scripts));
    const qsizetype mailChecks = run->scripts.runs(172).size();
    // During each message, a tick runs and Send is pressed again. With two recipients this happens
    // twice, yet only the two original messages go out.
    run->scripts.setDuringRun([&w](int id) {
        if (id == 177) {
            w.Timer2_Action();
            QVERIFY(!w.SendButtonA1->isEnabled());
            w.SendButtonA1_Action();
        }
    });
    QVERIFY(pressSendAndWait(w));
    QCOMPARE(run->scripts.runs(177).size(), 2);
    // A tick while a message goes out keeps the last answer rather than starting a script on top.
    QCOMPARE(run->scripts.runs(172).size(), mailChecks);
    // With the hook cleared, the next tick enables Send again now that the send is over.
    run->scripts.setDuringRun(nullptr);
    w.Timer2_Action();
    QVERIFY(w.SendButtonA1->isEnabled());
}

// Every message has been tried: a quit while the failures show asks nothing, and goes on once the
// box is closed.
void TestChecklistAndSend::quitWhileTheReportShowsFollowsIt()
{
    makeReady();
    class Window1& w = Window1();
    run->scripts.setFailingRecipients({"bob@example.org"});
    std::optional<bool> quittingWhileShown;
    // Quit is chosen while the failure message shows. The program is expected not to be quitting
    // yet, to quit once the box closes, and to ask no question.
    run->dialogs.whileMessageShows([&] {
        w.runMenuHandler(QStringLiteral("FileQuit"));
        quittingWhileShown = App().isQuitting();
    });
    QVERIFY(pressSendAndWait(w));
    QCOMPARE(quittingWhileShown, std::optional(false));
    QVERIFY(App().isQuitting());
    QCOMPARE(run->dialogs.messages().size(), 1);
    QVERIFY(run->dialogs.questions().isEmpty());
}

// Quitting ends the program two seconds later, which would cut a send short.
void TestChecklistAndSend::noSendStartsOnceTheProgramQuits()
{
    makeReady();
    class Window1& w = Window1();
    QVERIFY(tickChecklist(w, run->scripts));
    QVERIFY(w.SendButtonA1->isEnabled());
    // FileQuit_Action is expected to return false. After it, a tick must turn Send off, and a
    // direct press must start no message.
    QVERIFY(!w.FileQuit_Action());
    w.Timer2_Action();
    QVERIFY(!w.SendButtonA1->isEnabled());
    w.SendButtonA1_Action();
    QVERIFY(run->scripts.runs(177).isEmpty());
}

void TestChecklistAndSend::defaultSubject_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subject");
    QTest::newRow("on with a text") << "1"
                                    << "Weekly figures"
                                    << "Weekly figures";
    QTest::newRow("off with a text") << "0"
                                     << "Weekly figures"
                                     << "";
    QTest::newRow("on with no text") << "1"
                                     << ""
                                     << "";
}

void TestChecklistAndSend::defaultSubject()
{
    QFETCH(QString, flag);
    QFETCH(QString, text);
    QFETCH(QString, subject);
    // flag and text fill the eighth and ninth settings lines.
    run->writeSettings({"100", "200", "", "", "", "", "", flag, text});
    run->start();
    QCOMPARE(Window1().SubFieldA1->text(), subject);
    // Read from the settings, before the preferences window, which keeps them, is built; a second
    // main window reads the same from that window.
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    // Building the preferences window here makes it the holder of these settings.
    WindowP();
    Window1().SubFieldA1->setText(QString());
    // SubFieldA1_Open refills the subject, this time from WindowP, and must give the same text.
    Window1().SubFieldA1_Open();
    QCOMPARE(Window1().SubFieldA1->text(), subject);
}

QTEST_MAIN(TestChecklistAndSend)
#include "TestChecklistAndSend.moc"
