/*
 * Drives the program end to end with its real scripts and msmtp, against a local SMTP test server
 * or a TCP listener that never answers. init gives every test a fresh program run, a temporary
 * runtime folder, HOME and XDG_RUNTIME_DIR overrides and the RTF document. cleanup checks that no
 * send folder is left behind and then tears these down. Each test writes msmtp's configuration for
 * its server's port, starts the program with a stored sender and filled-in recipients, and clicks
 * Send. It then waits for the send to end and checks what the server received or the text of the
 * failure box.
 */
#include "platform/core/Timer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Drops.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReceivedMail.h"
#include "tests/support/Sends.h"
#include "tests/support/SmtpTestServer.h"
#include "windows/dialogs/Window1a.h"
#include "windows/main/Window1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The document's exact bytes; the first test decodes each attachment from base64 and compares it
// with these.
const QByteArray content = "{\\rtf1\\ansi Quarterly figures\\par}\n";
// The network time-out the send script gives msmtp.
constexpr qint64 networkTimeOutMs = 30000;
} // namespace

// The whole road through the real windows, scripts and msmtp, against a test server on 127.0.0.1.
class TestSendEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendsTheDocumentToEachRecipient();
    void handAddedSenderSendsFromItsAddress();
    void boxSaysWhyTheServerRefused();
    void deadServerFailsEachRecipientInTime();

private:
    // msmtp's configuration: one account for alice@example.org, and no default account.
    void configureMail(quint16 port);
    // The program started with this sender stored, the document, the sender, a subject and these
    // recipients filled in, and Send enabled.
    void startReady(const QStringList& sender, const QStringList& recipients);
    // The same path is given to the server and to receivedMessages, so the test reads back what
    // the server stored.
    QString mailbox() const { return run->environment.path() + QStringLiteral("/mailbox"); }
    // The folders sends made in the program's private runtime folder and left there.
    QStringList sendFolders() const
    {
        // If the folder does not exist, the list is simply empty, which is what cleanup expects.
        return QDir(runtime->path() + QStringLiteral("/Vellodrin"))
            .entryList({QStringLiteral("send-*")}, QDir::Dirs);
    }
    QString document() const { return run->environment.path() + QStringLiteral("/Quarterly report.rtf"); }

    // Held through unique_ptr so init and cleanup can build and destroy them anew for each test
    // function.
    std::unique_ptr<ProgramRun> run;
    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<EnvironmentOverride> home;
};

void TestSendEndToEnd::init()
{
    run = std::make_unique<ProgramRun>();
    run->scripts.setRealScripts({172, 177});
    runtime = std::make_unique<QTemporaryDir>();
    home = std::make_unique<EnvironmentOverride>();
    home->set("HOME", run->environment.path().toUtf8());
    // The runtime folder is the temporary one made above, so the send folders can be listed under
    // it.
    home->set("XDG_RUNTIME_DIR", runtime->path().toUtf8());
    QFile file(document());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
}

void TestSendEndToEnd::cleanup()
{
    // However the send ended, what it kept for its messages went with it.
    QCOMPARE(sendFolders(), QStringList());
    // sendFolders reads runtime, so the check comes first and runtime is destroyed last.
    home.reset();
    run.reset();
    runtime.reset();
}

void TestSendEndToEnd::configureMail(quint16 port)
{
    QVERIFY(QDir().mkpath(run->environment.configHome() + QStringLiteral("/msmtp")));
    QFile config(run->environment.configHome() + QStringLiteral("/msmtp/config"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("defaults\nhost 127.0.0.1\ntls off\nauth off\n\naccount work\nport %1\n"
                                "from alice@example.org\n")
                     .arg(port)
                     .toUtf8());
}

void TestSendEndToEnd::startReady(const QStringList& sender, const QStringList& recipients)
{
    run->storeAddresses({sender}, {});
    run->start();
    class Window1& w = Window1();
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), Patience);
    QVERIFY(fillInForSend(w, document(), QStringLiteral("Quarterly report"), recipients));
}

void TestSendEndToEnd::sendsTheDocumentToEachRecipient()
{
    SmtpTestServer server;
    QVERIFY2(server.startMailbox(mailbox()), qPrintable(server.errors()));
    configureMail(server.port());
    run->storeAddresses({{"alice@example.org", "Alice Example", "Alice Example <alice@example.org>"}},
                        {"first@example.com"});
    run->start();
    class Window1& w = Window1();
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), Patience);

    // The document is dropped on Canvas1 rather than filled in by the helper, so this test also
    // exercises the drop path.
    QVERIFY(dropFiles(w.Canvas1, {document()}));
    w.PopupMenuA1->setListIndex(1);
    QTest::keyClicks(w.SubFieldA1, QStringLiteral("Quarterly report"));
    w.Listbox1a->setListIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(w.AddButtonA1->isEnabled(), Patience);
    w.AddButtonA1->click();
    // A second recipient is typed into the add dialog, so the list must hold two entries before
    // sending.
    w.NewButtonA1->click();
    class Window1a& dialog = Window1a();
    QTest::keyClicks(dialog.EditField1, QStringLiteral("second@example.net"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.AddButton1->isEnabled(), Patience);
    dialog.AddButton1->click();
    QCOMPARE(w.Listbox1b->listCount(), 2);

    QTRY_VERIFY_WITH_TIMEOUT(w.SendButtonA1->isEnabled(), Patience);
    QStringList foldersDuringTheSend;
    // Called at every run with id 177, so with two recipients it records the send folders twice.
    run->scripts.setDuringRun([&](int id) {
        if (id == 177)
            foldersDuringTheSend << sendFolders();
    });
    w.SendButtonA1->click();
    QVERIFY(waitForSendToEnd(w));
    QVERIFY(run->dialogs.messages().isEmpty());
    // Both messages were made in one folder of the send's own, which went when the send ended.
    const QList<FakeScripts::Run> sends = run->scripts.runs(177);
    QCOMPARE(sends.size(), 2);
    // Both runs get the same OUTGOINGMAIL4_CACHE, directly inside the program's runtime folder,
    // and each time that folder was the only one present; with two runs, foldersDuringTheSend is
    // its name listed twice.
    const QString folder = sends.first().environment.value(QStringLiteral("OUTGOINGMAIL4_CACHE"));
    QCOMPARE(QFileInfo(folder).path(), runtime->path() + QStringLiteral("/Vellodrin"));
    QCOMPARE(sends.last().environment.value(QStringLiteral("OUTGOINGMAIL4_CACHE")), folder);
    QCOMPARE(foldersDuringTheSend, QStringList(2, QFileInfo(folder).fileName()));

    const QJsonArray messages = receivedMessages(mailbox());
    QCOMPARE(messages.size(), 2);
    const char* recipients[] = {"first@example.com", "second@example.net"};
    // Messages are compared by position, so the order stored by the server must follow the
    // recipient list.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject message = messages.at(i).toObject();
        QCOMPARE(message.value("rcptTo").toString(), QLatin1String(recipients[i]));
        QCOMPARE(message.value("to").toString(), QLatin1String(recipients[i]));
        QCOMPARE(message.value("fromName").toString(), QStringLiteral("Alice Example"));
        QCOMPARE(message.value("fromAddress").toString(), QStringLiteral("alice@example.org"));
        QCOMPARE(message.value("subject").toString(), QStringLiteral("Quarterly report"));
        const QJsonObject attachment = message.value("attachments").toArray().first().toObject();
        QCOMPARE(attachment.value("fileName").toString(), QStringLiteral("Quarterly report.rtf"));
        QCOMPARE(QByteArray::fromBase64(attachment.value("data").toString().toLatin1()), content);
    }
}

// A sender added in the preferences by hand has no stored sender string.
void TestSendEndToEnd::handAddedSenderSendsFromItsAddress()
{
    SmtpTestServer server;
    QVERIFY2(server.startMailbox(mailbox()), qPrintable(server.errors()));
    configureMail(server.port());
    // Empty name and sender string, as preferences leave them; the address alone must serve as
    // envelope and From address.
    startReady({"alice@example.org", "", ""}, {"first@example.com"});
    Window1().SendButtonA1->click();
    QVERIFY(waitForSendToEnd(Window1()));
    QVERIFY(run->dialogs.messages().isEmpty());
    const QJsonArray messages = receivedMessages(mailbox());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().toObject().value("mailFrom").toString(), QStringLiteral("alice@example.org"));
    QCOMPARE(messages.first().toObject().value("fromAddress").toString(),
             QStringLiteral("alice@example.org"));
}

void TestSendEndToEnd::boxSaysWhyTheServerRefused()
{
    SmtpTestServer server;
    QVERIFY2(server.startWith(QStringLiteral("refusing_handler.RefuseRecipients")),
             qPrintable(server.errors()));
    configureMail(server.port());
    startReady({"alice@example.org", "Alice", "Alice <alice@example.org>"},
               {"first@example.com", "bad address@example.com"});
    // One "Sending failed" warning is expected for each of the two recipients named in the box.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    Window1().SendButtonA1->click();
    QVERIFY(waitForSendToEnd(Window1()));
    QCOMPARE(run->dialogs.messages(),
             QStringList("The document could not be sent to:\n\n"
                         "first@example.com: refused by the server: 550 5.1.1 Mailbox unavailable\n"
                         "bad address@example.com: not a plain e-mail address"));
}

// A server that takes the connection and never answers: each message fails within about msmtp's
// network time-out, and the window's event loop keeps running all the while.
void TestSendEndToEnd::deadServerFailsEachRecipientInTime()
{
    // Listens but never reads or writes, so msmtp connects and then waits until its network
    // time-out.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    configureMail(silent.serverPort());
    startReady({"alice@example.org", "Alice", "Alice <alice@example.org>"},
               {"first@example.com", "second@example.net"});
    class Window1& w = Window1();

    // Counts Timer1's action signals, to show the window's event loop kept running during the
    // send.
    QSignalSpy ticks(w.Timer1, &Timer::action);
    QElapsedTimer clock;
    QList<qint64> arrivals;
    QList<qsizetype> ticksAtArrival;
    // Logs the elapsed time and the tick count at each connection; two recipients should give
    // exactly two connections.
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        arrivals << clock.elapsed();
        ticksAtArrival << ticks.size();
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    clock.start();
    w.SendButtonA1->click();
    // Allows both time-outs plus Patience: 2 × 30000 ms plus Patience.
    QVERIFY(QTest::qWaitFor([&w] { return !w.isSending(); }, 2 * networkTimeOutMs + Patience));
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(arrivals.size(), 2);
    // The second connection's time roughly marks the first recipient's failure; the rest of the
    // elapsed time belongs to the second.
    qInfo("first recipient failed after %lld ms, second after %lld ms", arrivals.at(1),
          elapsed - arrivals.at(1));
    QVERIFY2(elapsed < 2 * networkTimeOutMs + Patience, qPrintable(QString::number(elapsed)));
    // The window's own timer went on while the first message waited for the server.
    QVERIFY(ticksAtArrival.at(1) > ticksAtArrival.at(0));
    QCOMPARE(run->dialogs.messages(), QStringList("The document could not be sent to:\n\n"
                                                  "first@example.com: no answer from the mail server\n"
                                                  "second@example.net: no answer from the mail server\n\n"
                                                  "Check your mail settings and try again."));
}

QTEST_MAIN(TestSendEndToEnd)
#include "TestSendEndToEnd.moc"
