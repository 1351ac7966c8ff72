#include "platform/Canvas.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "tests/support/Drops.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReceivedMail.h"
#include "tests/support/SmtpTestServer.h"
#include "windows/dialogs/Window1a.h"
#include "windows/main/Window1.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>

// The whole road through the real windows, scripts and msmtp: a document dropped, a sender chosen,
// a subject typed, two recipients added, Send pressed, and what the server received.
class TestSendEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void sendsTheDocumentToEachRecipient();
};

void TestSendEndToEnd::sendsTheDocumentToEachRecipient()
{
    ProgramRun run;
    ScriptService::setInstanceForTesting(nullptr);
    EnvironmentOverride home;
    home.set("HOME", run.environment.path().toUtf8());

    SmtpTestServer server;
    const QString mailbox = run.environment.path() + QStringLiteral("/mailbox");
    QVERIFY2(server.startMailbox(mailbox), qPrintable(server.errors()));
    QVERIFY(QDir().mkpath(run.environment.configHome() + QStringLiteral("/msmtp")));
    QFile config(run.environment.configHome() + QStringLiteral("/msmtp/config"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("defaults\nhost 127.0.0.1\ntls off\nauth off\n\naccount work\nport %1\n"
                                "from alice@example.org\n\naccount default : work\n")
                     .arg(server.port())
                     .toUtf8());
    config.close();

    const QString document = run.environment.path() + QStringLiteral("/Quarterly report.rtf");
    const QByteArray content = "{\\rtf1\\ansi Quarterly figures\\par}\n";
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    run.storeAddresses({{"alice@example.org", "Alice Example", "Alice Example <alice@example.org>"}},
                       {"first@example.com"});
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run.start();
    class Window1& w = Window1();
    QTRY_VERIFY(w.isVisible());

    QVERIFY(dropFiles(w.Canvas1, {document}));
    w.PopupMenuA1->setListIndex(1);
    QTest::keyClicks(w.SubFieldA1, QStringLiteral("Quarterly report"));
    w.Listbox1a->setListIndex(0);
    QTRY_VERIFY(w.AddButtonA1->isEnabled());
    w.AddButtonA1->click();
    w.NewButtonA1->click();
    class Window1a& dialog = Window1a();
    QTest::keyClicks(dialog.EditField1, QStringLiteral("second@example.net"));
    QTRY_VERIFY(dialog.AddButton1->isEnabled());
    dialog.AddButton1->click();
    QCOMPARE(w.Listbox1b->listCount(), 2);

    QTRY_VERIFY_WITH_TIMEOUT(w.SendButtonA1->isEnabled(), 5000);
    w.SendButtonA1->click();
    QVERIFY(run.dialogs.messages().isEmpty());

    const QJsonArray messages = receivedMessages(mailbox);
    QCOMPARE(messages.size(), 2);
    const char* recipients[] = {"first@example.com", "second@example.net"};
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

QTEST_MAIN(TestSendEndToEnd)
#include "TestSendEndToEnd.moc"
