#include "app/core/Mailing.h"
#include "app/core/QuitWhileSending.h"
#include "app/core/SendFailureReport.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/Patience.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
const QStringList recipients{"a@example.com", "b@example.com", "c@example.com"};

// What the window would show, in the order it is asked to, one line each; a quit that goes on is
// logged too.
class LoggedView : public SendView {
public:
    QStringList log;
    QString question;
    // What tell() answers: the user read the box, or the end of the session took it down.
    bool read = true;
    std::function<void()> whileTelling;

    void sendEnded() override { log << "ended"; }
    void askToQuit(const QString& text) override
    {
        log << "ask";
        question = text;
    }
    void updateQuestion(const QString& text) override { question = text; }
    void withdrawQuestion() override { log << "withdraw"; }
    bool tell(const SendReport& report) override
    {
        log << "tell: " + report.text.section(QLatin1Char('\n'), 0, 0);
        if (const std::function<void()> act = std::exchange(whileTelling, {}))
            act();
        return read;
    }
    void chime() override { log << "chime"; }
    void sendOver() override { log << "over"; }
};

const QString failures = QStringLiteral("tell: The document could not be sent to:");
} // namespace

// What a quit does while a send goes on, without a window: the question, what its answer does, the
// report that always comes first, and the end of a session. The messages are stand-ins that answer
// when the test lets them; b's fails.
class TestQuitWhileSending : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void quitWaitsForTheSendAndItsReport_data();
    void quitWaitsForTheSendAndItsReport();

private:
    // Runs one step of a case.
    void step(const QString& action);
    bool releaseNext();

    std::unique_ptr<QTemporaryDir> m_support;
    std::unique_ptr<FakeScripts> m_scripts;
    std::unique_ptr<Mailing> m_mailing;
    std::unique_ptr<LoggedView> m_view;
    std::unique_ptr<QuitWhileSending> m_quit;
    int m_quits = 0;
};

void TestQuitWhileSending::init()
{
    m_support = std::make_unique<QTemporaryDir>();
    m_scripts = std::make_unique<FakeScripts>();
    m_scripts->setHeldScripts({177});
    m_scripts->setFailingRecipients({QStringLiteral("b@example.com")});
    m_mailing = std::make_unique<Mailing>(FolderItem(m_support->path()), QStringLiteral("Vellodrin"),
                                          Mailing::Message{"/home/ann/Note.txt", "Note", "ann@example.org"},
                                          recipients);
    m_view = std::make_unique<LoggedView>();
    m_quit = std::make_unique<QuitWhileSending>(*m_mailing, QStringLiteral("Vellodrin"), *m_view);
    m_quits = 0;
}

void TestQuitWhileSending::cleanup()
{
    m_quit.reset();
    m_mailing.reset();
    m_view.reset();
    m_scripts.reset();
    m_support.reset();
}

bool TestQuitWhileSending::releaseNext()
{
    if (!QTest::qWaitFor([this] { return m_scripts->heldRuns() == 1; }, Patience))
        return false;
    m_scripts->releaseHeldRuns();
    return true;
}

void TestQuitWhileSending::step(const QString& action)
{
    const auto ask = [this](bool ending) {
        const int quit = ++m_quits;
        const bool now =
            m_quit->mayQuit([this, quit] { m_view->log << QStringLiteral("quit %1").arg(quit); }, ending);
        m_view->log << (now ? "may quit now" : "quit waits");
    };
    const auto answer = [this](QuitWhileSendingChoice choice) {
        return [this, choice] { m_quit->answer(choice); };
    };
    const auto whileTold = [this, ask](bool ending) {
        return [this, ask, ending] {
            m_view->whileTelling = [ask, ending] { ask(ending); };
            m_view->read = !ending;
        };
    };
    const QHash<QString, std::function<void()>> steps{
        {"quit", [ask] { ask(false); }},
        {"session ends", [ask] { ask(true); }},
        {"answer quit after", answer(QuitWhileSendingChoice::QuitAfterSending)},
        {"answer stop", answer(QuitWhileSendingChoice::StopAndQuit)},
        {"answer cancel", answer(QuitWhileSendingChoice::KeepRunning)},
        // Every message goes out, and the send ends.
        {"send",
         [this] {
             for (int message = 0; message < recipients.size(); ++message)
                 QVERIFY(releaseNext());
             QVERIFY(QTest::qWaitFor([this] { return m_view->log.contains("ended"); }, Patience));
         }},
        {"wait for its end",
         [this] { QVERIFY(QTest::qWaitFor([this] { return m_view->log.contains("over"); }, Patience)); }},
        // Asked while the report is up; the end of the session takes the report down unread.
        {"quit while told", whileTold(false)},
        {"session ends while told", whileTold(true)},
    };
    QVERIFY2(steps.contains(action), qPrintable("No such step: " + action));
    steps.value(action)();
}

void TestQuitWhileSending::quitWaitsForTheSendAndItsReport_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("recordKept");
    // How the question read last, when one was asked.
    QTest::addColumn<QString>("question");
    const QString sending = QStringLiteral("Vellodrin is still sending: 3 of 3 messages");
    const QString finished = QStringLiteral("Vellodrin has finished sending: no message is left to go out.");
    const QString stopped = QStringLiteral("tell: Sending was stopped: 2 of 3 messages did not go out. The "
                                           "document was not sent to:");
    QTest::newRow("quit after sending")
        << QStringList{"quit", "answer quit after", "send", "wait for its end"}
        << QStringList{"ask", "quit waits", "ended", failures, "over", "quit 1"} << false << sending;
    QTest::newRow("stop and quit") << QStringList{"quit", "answer stop", "wait for its end"}
                                   << QStringList{"ask", "quit waits", "ended", stopped, "over", "quit 1"}
                                   << false << sending;
    QTest::newRow("cancel") << QStringList{"quit", "answer cancel", "send", "wait for its end"}
                            << QStringList{"ask", "quit waits", "ended", failures, "over"} << false
                            << sending;
    // The question stays up when the send ends under it; its answer brings the report.
    QTest::newRow("ended under the question, then quit after sending")
        << QStringList{"quit", "send", "answer quit after"}
        << QStringList{"ask", "quit waits", "ended", failures, "over", "quit 1"} << false << finished;
    QTest::newRow("ended under the question, then stop")
        << QStringList{"quit", "send", "answer stop"}
        << QStringList{"ask", "quit waits", "ended", failures, "over", "quit 1"} << false << finished;
    QTest::newRow("ended under the question, then cancel")
        << QStringList{"quit", "send", "answer cancel"}
        << QStringList{"ask", "quit waits", "ended", failures, "over"} << false << finished;
    // One question per send: a second quit goes with the answer to the first.
    QTest::newRow("a second quit") << QStringList{"quit", "quit", "answer quit after", "send",
                                                  "wait for its end"}
                                   << QStringList{"ask",    "quit waits", "quit waits", "ended",
                                                  failures, "over",       "quit 1"}
                                   << false << sending;
    QTest::newRow("a quit while the report is up")
        << QStringList{"quit while told", "send", "wait for its end"}
        << QStringList{"ended", failures, "quit waits", "over", "quit 1"} << false << QString();
    // Nobody answers at the end of a session: the send stops, and its record is left for the next start.
    QTest::newRow("the session ends") << QStringList{"session ends", "wait for its end"}
                                      << QStringList{"may quit now", "ended", "over"} << true << QString();
    QTest::newRow("the session ends under the question")
        << QStringList{"quit", "session ends", "wait for its end"}
        << QStringList{"ask", "quit waits", "withdraw", "may quit now", "ended", "over"} << true << sending;
    QTest::newRow("the session ends under the question, the send ended")
        << QStringList{"quit", "send", "session ends"}
        << QStringList{"ask", "quit waits", "ended", "withdraw", "over", "may quit now"} << true << finished;
    QTest::newRow("the session ends while the report is up")
        << QStringList{"session ends while told", "send", "wait for its end"}
        << QStringList{"ended", failures, "may quit now", "over"} << true << QString();
}

void TestQuitWhileSending::quitWaitsForTheSendAndItsReport()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QFETCH(bool, recordKept);
    QFETCH(QString, question);
    m_mailing->start();
    // The first message is going out before the user acts.
    QVERIFY(QTest::qWaitFor([this] { return m_scripts->heldRuns() == 1; }, Patience));
    for (const QString& action : steps) {
        step(action);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_view->log, shown);
    QVERIFY2(m_view->question.startsWith(question), qPrintable(m_view->question));
    QCOMPARE(QFileInfo::exists(m_support->path() + QStringLiteral("/Sending.txt")), recordKept);
    // Nothing more comes once the send is over.
    QCoreApplication::processEvents();
    QCOMPARE(m_view->log, shown);
}

QTEST_GUILESS_MAIN(TestQuitWhileSending)
#include "TestQuitWhileSending.moc"
