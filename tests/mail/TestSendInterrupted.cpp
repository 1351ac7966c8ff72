#include "app/App.h"
#include "platform/core/ScopedOverride.h"
#include "platform/widgets/CheckBox.h"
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
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iterator>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace {
const QStringList recipients{"first@example.com", "second@example.com", "third@example.com",
                             "fourth@example.com"};
const QStringList choices{"Quit After Sending", "Stop Sending and Quit", "Cancel"};
// The question left up: the send goes on beneath it, and the question stays up once it is over,
// until the user answers (here: to quit).
const QString noAnswer = QStringLiteral("(answered once the send is over)");
// What QCoreApplication::exec() gives when the test, not the program, ended it.
constexpr int endedByTheTest = 3;

// A way of quitting, and what it does besides quitting.
struct Route {
    const char* name;
    std::function<void(class Window1&)> quit;
    bool savesSettings = false;
    bool closesTheWindow = false;
    bool relaunches = false;
    // The end of a session, which asks nothing.
    bool ends = false;
};

const Route routes[] = {
    {"close box", [](class Window1& w) { w.close(); }, true, true},
    {"File > Quit", [](class Window1& w) { w.runMenuHandler(QStringLiteral("FileQuit")); }, true},
    {"quit at once", [](class Window1&) { App().quit(0); }},
    {"Preferences relaunch",
     [](class Window1& w) {
         w.PrefButton1_Action();
         WindowP().CheckBoxA2->setValue(true);
         WindowP().CloseButton1_Action();
     },
     false, false, true},
    // Asks nothing: the send stops as "Stop Sending and Quit" stops it, and the program quits as File >
    // Quit does.
    {"SIGTERM", [](class Window1&) { QCOMPARE(::kill(::getpid(), SIGTERM), 0); }, true, false, false, true},
};

QString question(int left)
{
    return QStringLiteral("Vellodrin is still sending: %1 of 4 messages have not gone out yet.\n\n"
                          "Quit once they have gone out, or stop sending and quit now?")
        .arg(left);
}
} // namespace

// The program is asked to quit while its messages go out, one by one, to a server that holds each
// until the test lets it go: the user chooses to quit once they are out, to stop and quit now, or
// not to quit, or leaves the question up; or the session ends it (SIGTERM). No message is dropped
// without a word, and the window is never used after it is gone.
class TestSendInterrupted : public QObject {
    Q_OBJECT
private slots:
    void quitDuringASend_data();
    void quitDuringASend();

private:
    // The send and the quit; what the send left in its record for the next start.
    void sendAndQuit(const Route& route, const QString& choice, QByteArray& recordLeft);
};

void TestSendInterrupted::quitDuringASend_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("choice");
    for (int route = 0; route < int(std::size(routes)); ++route) {
        if (routes[route].ends) {
            QTest::addRow("%s", routes[route].name) << route << QString();
            continue;
        }
        for (const QString& choice : choices + QStringList{noAnswer})
            QTest::addRow("%s, %s", routes[route].name, qPrintable(choice)) << route << choice;
    }
}

void TestSendInterrupted::quitDuringASend()
{
    QFETCH(int, route);
    QFETCH(QString, choice);
    const Route& how = routes[route];
    QByteArray recordLeft;
    sendAndQuit(how, choice, recordLeft);
    if (QTest::currentTestFailed() || !how.ends)
        return;

    // The next start tells, once, whom the document did not reach, and whom it may have reached.
    ProgramRun next;
    QVERIFY(QDir().mkpath(next.supportFolder()));
    QFile record(next.supportFolder() + QStringLiteral("/Sending.txt"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(recordLeft);
    record.close();
    next.start();
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(
        next.dialogs.messages(),
        QStringList{"Vellodrin was ended while it was sending Note.txt.\n\n"
                    "The document was not sent to:\n\n"
                    "third@example.com\n"
                    "fourth@example.com\n\n"
                    "It may have been sent to second@example.com, whose message was going out then."},
        Patience);
    QVERIFY(!record.exists());
}

void TestSendInterrupted::sendAndQuit(const Route& how, const QString& choice, QByteArray& recordLeft)
{
    const bool term = how.ends;
    const bool stop = choice == QLatin1String("Stop Sending and Quit") || term;
    const bool cancel = choice == QLatin1String("Cancel");
    const bool unanswered = choice == noAnswer;
    ProgramRun run;
    // The real scripts, not the run's stand-ins.
    ScopedOverride<ScriptService> realScripts(nullptr);
    EnvironmentOverride home;
    home.set("HOME", run.environment.path().toUtf8());
    QTemporaryDir runtime;
    home.set("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const auto sendFolders = [&runtime] {
        return QDir(runtime.path() + QStringLiteral("/Vellodrin"))
            .entryList({QStringLiteral("send-*")}, QDir::Dirs);
    };

    int held = 0;
    // Filled in once the window exists.
    std::function<void()> quitBy;
    std::function<void()> whileHeldAfterTheQuestion;
    SmtpTestServer server;
    const QString mailbox = run.environment.path() + QStringLiteral("/mailbox");
    QStringList foldersDuringTheSend;
    QVERIFY2(server.startHolding(mailbox,
                                 [&](const QString&) {
                                     // The program's handler is waiting further down the stack.
                                     ++held;
                                     if (held == 2) {
                                         foldersDuringTheSend = sendFolders();
                                         quitBy();
                                     } else if (held > 2) {
                                         whileHeldAfterTheQuestion();
                                     }
                                     // A stopped message stays held: nothing more goes out.
                                     if (!(stop && held >= 2))
                                         server.release();
                                 }),
             qPrintable(server.errors()));
    QVERIFY(QDir().mkpath(run.environment.configHome() + QStringLiteral("/msmtp")));
    QFile config(run.environment.configHome() + QStringLiteral("/msmtp/config"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(
        QStringLiteral("account work\nhost 127.0.0.1\nport %1\ntls off\nauth off\nfrom alice@example.org\n")
            .arg(server.port())
            .toUtf8());
    config.close();
    const QString document = run.environment.path() + QStringLiteral("/Note.txt");
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("note\n");
    file.close();

    run.storeAddresses({{"alice@example.org", "Alice", "Alice <alice@example.org>"}}, {});
    const QStringList settingsBefore{"100", "200", "", "", "", "", "", "", ""};
    run.writeSettings(settingsBefore);
    run.start();
    class Window1& w = Window1();
    const QPointer<QMainWindow> frame = w.frame();
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), Patience);
    QVERIFY(fillInForSend(w, document, QStringLiteral("Note"), recipients));

    quitBy = [&] { how.quit(w); };
    // After a cancel, the next quit asks anew.
    for (int asked = cancel ? 2 : unanswered || term ? 0 : 1; asked > 0; --asked)
        run.dialogs.setNextChoice(choice);
    bool usableMeanwhile = true;
    bool relaunchedMeanwhile = false;
    bool questionUpAtTheLastMessage = false;
    bool questionUpOnceTheSendWasOver = false;
    QTimer sendOver;
    QTimer answerOnceOver;
    connect(&answerOnceOver, &QTimer::timeout, [&run, &questionUpOnceTheSendWasOver] {
        const QList<FakeDialogs::Question> open = run.dialogs.openQuestions();
        if (open.size() != 1 ||
            !open.first().text.startsWith(QLatin1String("Vellodrin has finished sending")))
            return;
        questionUpOnceTheSendWasOver = true;
        run.dialogs.answerOpenQuestion(QStringLiteral("Quit After Sending"));
    });
    if (unanswered)
        answerOnceOver.start(20);
    whileHeldAfterTheQuestion = [&] {
        usableMeanwhile = usableMeanwhile && frame && frame->isVisible() && !w.isClosed();
        relaunchedMeanwhile = relaunchedMeanwhile || !run.desktop.started().isEmpty();
        // Still up, and telling how many are left.
        if (held == 4)
            questionUpAtTheLastMessage =
                run.dialogs.openQuestions().size() == 1 &&
                run.dialogs.openQuestions().first().text ==
                    QStringLiteral("Vellodrin is still sending: 1 of 4 messages has not gone out yet.\n\n"
                                   "Quit once it has gone out, or stop sending and quit now?");
        // Asked again: after a cancel that is a new quit; after the choice to wait, the same one.
        if (held == 3)
            quitBy();
        // Kept running, the program is left to the test once the send is over.
        if (held == 4 && cancel)
            sendOver.start(50);
    };
    connect(&sendOver, &QTimer::timeout, [&w] {
        if (w.SendButtonA1->isEnabled())
            QCoreApplication::exit(endedByTheTest);
    });
    // Pressed as the user presses it, so Qt's own handling of the click lies beneath the send too.
    QTimer::singleShot(0, this, [&w] { QTest::mouseClick(w.SendButtonA1, Qt::LeftButton); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(4 * Patience);
    QCOMPARE(QCoreApplication::exec(), cancel ? endedByTheTest : 0);

    QList<FakeDialogs::Question> expectedQuestions;
    if (!term)
        expectedQuestions.append({question(3), choices});
    if (cancel)
        expectedQuestions.append({question(2), choices});
    const QList<FakeDialogs::Question> questions = run.dialogs.questions();
    QCOMPARE(questions.size(), expectedQuestions.size());
    for (qsizetype i = 0; i < questions.size(); ++i) {
        QCOMPARE(questions.at(i).text, expectedQuestions.at(i).text);
        QCOMPARE(questions.at(i).choices, expectedQuestions.at(i).choices);
    }

    QStringList arrived;
    for (const QJsonValue& message : receivedMessages(mailbox))
        arrived << message.toObject().value("rcptTo").toString();
    arrived.sort();
    QStringList expectedArrivals = stop ? QStringList{recipients.first()} : recipients;
    expectedArrivals.sort();
    QCOMPARE(arrived, expectedArrivals);
    const QString recordPath = run.supportFolder() + QStringLiteral("/Sending.txt");
    if (term) {
        // The end of the session leaves the telling to the next start.
        QCOMPARE(run.dialogs.messages(), QStringList());
        QCOMPARE(held, 2);
        QFile record(recordPath);
        QCOMPARE(record.permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(record.open(QIODevice::ReadOnly));
        recordLeft = record.readAll();
    } else if (stop) {
        // Each message that did not arrive is named; the one the server held when the user stopped, which
        // it may have taken, is named as such.
        QCOMPARE(run.dialogs.messages(),
                 QStringList{"Sending was stopped: 2 of 4 messages did not go out. The document was not "
                             "sent to:\n\n"
                             "third@example.com: sending was stopped\n"
                             "fourth@example.com: sending was stopped\n\n"
                             "It may or may not have been sent to second@example.com, whose message was "
                             "going out when sending was stopped."});
        QCOMPARE(held, 2);
    } else {
        QCOMPARE(run.dialogs.messages(), QStringList());
        QCOMPARE(held, 4);
        QVERIFY(usableMeanwhile);
        QVERIFY(!relaunchedMeanwhile);
    }
    // Left up, the question saw the send through, and stayed up until the user answered it.
    QCOMPARE(questionUpAtTheLastMessage, unanswered);
    QCOMPARE(questionUpOnceTheSendWasOver, unanswered);
    QCOMPARE(run.dialogs.questionsClosedUnanswered(), 0);
    QVERIFY(run.dialogs.openQuestions().isEmpty());
    // Told or not needed, the record is gone.
    QCOMPARE(QFile::exists(recordPath), term);
    QCOMPARE(run.desktop.started().size(), how.relaunches && !cancel ? 1 : 0);
    if (how.savesSettings)
        QCOMPARE(run.readSettings() != settingsBefore, !cancel);
    QCOMPARE(foldersDuringTheSend.size(), 1);
    QCOMPARE(sendFolders(), QStringList());
    // A closed window goes once the handler that waited has let go of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bool(frame), !how.closesTheWindow || cancel);
}

QTEST_MAIN(TestSendInterrupted)
#include "TestSendInterrupted.moc"
