/*
 * Runs the program with its real scripts and msmtp against an SMTP test server that holds each
 * message until the test releases it, once for each entry of dialogs. The first message stays held
 * until the watch timer has opened the row's dialog and isUp reports it up; only then is it
 * released. Each later message is checked against isUp in the server's hook and released at once.
 * When the window stops sending, the watch closes the dialog and ends exec with 0, while a guard
 * ends it with 1 if the run hangs. The counts, the up-flags and the set of arrived recipients are
 * then checked.
 */
#include "platform/core/EventLoopWait.h"
#include "platform/core/ScopedOverride.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReceivedMail.h"
#include "tests/support/Sends.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TestFiles.h"
#include "windows/dialogs/AboutWindow.h"
#include "windows/dialogs/Window1a.h"
#include "windows/dialogs/WindowP2b.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iterator>

namespace {
// Five recipients means five held messages, so held must reach five; arrivals are compared as
// sorted sets, so their order does not matter.
const QStringList recipients{"one@example.com", "two@example.com", "three@example.com", "four@example.com",
                             "five@example.com"};

// Finds only modal dialogs: the active modal widget cast to Kind, or null when none is up or it is
// of another type.
template <typename Kind> Kind* showing()
{
    return qobject_cast<Kind*>(QApplication::activeModalWidget());
}

// True only when an instance already exists and is visible; a null from existing() counts as not
// shown.
template <typename Kind> bool shown()
{
    const Kind* window = ImplicitInstance<Kind>::existing();
    return window && window->isVisible();
}

// What the dialogs work with.
struct Scene {
    ProgramRun& run;
    class Window1& w;
    // An import is waiting for the address book.
    bool importUnderWay = false;
};

// How each one opens, how the test sees it up, and how the user closes it.
struct Dialog {
    const char* name;
    std::function<void(Scene&)> open;
    // Called by the watch timer every 10 ms and by the server's hook at each held message, so it
    // only reads state and must not open anything.
    std::function<bool(Scene&)> isUp;
    std::function<void(Scene&)> close;
};

// Each entry becomes one data row, named by name and selected by its index, so adding an entry
// adds a test row.
const Dialog dialogs[] = {
    {"open dialog", [](Scene& scene) { scene.w.OpenButtonA1_Action(); },
     [](Scene&) { return showing<QFileDialog>() != nullptr; },
     [](Scene&) { showing<QFileDialog>()->reject(); }},
    {"message box", [](Scene&) { Dialogs::messageBox(QStringLiteral("Something to read meanwhile.")); },
     [](Scene&) { return showing<QMessageBox>() != nullptr; },
     [](Scene&) { showing<QMessageBox>()->button(QMessageBox::Ok)->click(); }},
    // An address book slow to answer: the import waits for it, with an event loop of its own.
    {"import",
     [](Scene& scene) {
         // The hook blocks the scripted run with id 169 in a nested event loop that polls every 10
         // ms until close clears importUnderWay, so the held sends must make progress under that
         // loop.
         scene.run.scripts.setDuringRun([&scene](int id) {
             if (id != 169)
                 return;
             // Set before the nested loop starts, so isUp is true for as long as the hook is
             // blocking; only this entry's close clears it.
             scene.importUnderWay = true;
             EventLoopWait wait;
             QTimer poll;
             QObject::connect(&poll, &QTimer::timeout, [&] {
                 if (!scene.importUnderWay)
                     wait.quit();
             });
             poll.start(10);
             wait.exec();
         });
         // The address action is taken on the preferences window opened just before it.
         scene.w.PrefButton1_Action();
         WindowP().AddressButton1_Action();
     },
     [](Scene& scene) { return scene.importUnderWay; }, [](Scene& scene) { scene.importUnderWay = false; }},
    {"add dialog", [](Scene& scene) { scene.w.NewButtonA1_Action(); },
     [](Scene&) { return shown<class Window1a>(); }, [](Scene&) { Window1a().CancelButton1->push(); }},
    {"About", [](Scene& scene) { scene.w.HelpAbout_Action(); },
     [](Scene&) { return shown<class AboutWindow>(); }, [](Scene&) { AboutWindow().CloseAbout->push(); }},
    {"preferences", [](Scene& scene) { scene.w.PrefButton1_Action(); },
     [](Scene&) { return shown<class WindowP>(); }, [](Scene&) { WindowP().CloseButton1->push(); }},
    {"edit dialog",
     [](Scene& scene) {
         // Editing needs a selected row, so preferences are opened and the first row of the email
         // list is selected before edit is triggered.
         scene.w.PrefButton1_Action();
         WindowP().EmailListbox2->setListIndex(0);
         WindowP().EditButtonC1_Action();
     },
     [](Scene&) { return shown<class WindowP2b>(); }, [](Scene&) { WindowP2b().CancelButton1->push(); }},
};
} // namespace

// A dialog, a box or another window opened while the messages go out, one by one, to a server that
// takes its time: every message goes out while it stays up, whatever event loop it runs. The scripts,
// msmtp, the server and the dialogs are the real ones.
class TestSendBeneathDialogs : public QObject {
    Q_OBJECT
private slots:
    void everyMessageGoesOutMeanwhile_data();
    void everyMessageGoesOutMeanwhile();
};

void TestSendBeneathDialogs::everyMessageGoesOutMeanwhile_data()
{
    QTest::addColumn<int>("dialog");
    // One int column holding the index into dialogs.
    for (int i = 0; i < int(std::size(dialogs)); ++i)
        QTest::newRow(dialogs[i].name) << i;
}

void TestSendBeneathDialogs::everyMessageGoesOutMeanwhile()
{
    QFETCH(int, dialog);
    const Dialog& up = dialogs[dialog];
    ProgramRun run;
    // Held for the whole test, so the dialogs that come up are real widgets that isUp can find.
    const ScopedOverride<DialogProvider> realDialogs(nullptr);
    run.scripts.setRealScripts({172, 177});
    // HOME and XDG_RUNTIME_DIR point into the run's environment and a fresh temporary folder, so
    // the program and its child processes use the test's folders.
    EnvironmentOverride home;
    home.set("HOME", run.environment.path().toUtf8());
    QTemporaryDir runtime;
    home.set("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    // Counts the messages the server has taken; the hook increments it before deciding whether to
    // release.
    qsizetype held = 0;
    bool upAtEveryMessage = true;
    // Filled in once the window exists.
    std::function<bool()> isUp = [] { return false; };
    SmtpTestServer server;
    const QString mailbox = run.environment.path() + QStringLiteral("/mailbox");
    // The first message is not released here but by the watch. Each later one is checked and
    // released at once: with five recipients, held runs 2 to 5 here, and each of those four ANDs
    // isUp into upAtEveryMessage.
    QVERIFY2(server.startHolding(mailbox,
                                 [&](const QString&) {
                                     // The first message stays held until the dialog is up.
                                     if (++held > 1) {
                                         upAtEveryMessage = upAtEveryMessage && isUp();
                                         server.release();
                                     }
                                 }),
             qPrintable(server.errors()));
    QVERIFY(QDir().mkpath(run.environment.configHome() + QStringLiteral("/msmtp")));
    TestFiles::write(FolderItem(run.environment.configHome() + QStringLiteral("/msmtp/config")),
                     QStringLiteral("account work\nhost 127.0.0.1\nport %1\ntls off\nauth off\nfrom "
                                    "alice@example.org\n")
                         .arg(server.port())
                         .toUtf8());
    const QString document = run.environment.path() + QStringLiteral("/Note.txt");
    TestFiles::write(FolderItem(document), "note\n");
    run.storeAddresses({{"alice@example.org", "Alice", "Alice <alice@example.org>"}}, {"kept@example.net"});
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run.start();
    class Window1& w = Window1();
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), Patience);
    QVERIFY(fillInForSend(w, document, QStringLiteral("Note"), recipients));

    Scene scene{run, w};
    isUp = [&scene, &up] { return up.isUp(scene); };
    bool opened = false;
    bool firstReleased = false;
    bool upWhenTheSendWasOver = false;
    QTimer watch;
    // The branches fire in order: open once the first message is held, release it once the dialog
    // is up, then finish once sending has stopped.
    connect(&watch, &QTimer::timeout, [&] {
        if (!opened && held >= 1) {
            opened = true;
            // Opened from a queued call, so an open that blocks in its own event loop does not
            // block this timeout slot.
            QTimer::singleShot(0, [&scene, &up] { up.open(scene); });
        } else if (opened && !firstReleased && isUp()) {
            // From here on every message goes out while it is up.
            firstReleased = true;
            server.release();
        } else if (firstReleased && !w.isSending()) {
            watch.stop();
            upWhenTheSendWasOver = isUp();
            if (upWhenTheSendWasOver)
                up.close(scene);
            // Queued, so the exit is requested only after this slot and the close have returned.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
    });
    // Ends exec with 1 after three Patience periods, so a stuck send fails the comparison below
    // instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(3 * Patience);
    watch.start(10);
    w.SendButtonA1->click();
    QCOMPARE(QCoreApplication::exec(), 0);

    // Every recipient's message reached the hook, so none was skipped on the way.
    QCOMPARE(held, recipients.size());
    QVERIFY(upAtEveryMessage);
    QVERIFY(upWhenTheSendWasOver);
    QStringList arrived;
    for (const QJsonValue& message : receivedMessages(mailbox))
        arrived << message.toObject().value("rcptTo").toString();
    arrived.sort();
    QStringList expected = recipients;
    expected.sort();
    QCOMPARE(arrived, expected);
}

QTEST_MAIN(TestSendBeneathDialogs)
#include "TestSendBeneathDialogs.moc"
