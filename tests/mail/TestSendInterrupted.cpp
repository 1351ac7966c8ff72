#include "app/App.h"
#include "platform/core/ScopedOverride.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/ProgramRun.h"
#include "windows/main/Window1.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The window closed, or the program quit, while a message waits for a mail server that never
// answers: the send stops there, nothing uses the window after it is gone, and the script goes,
// with what it kept for the send's messages.
class TestSendInterrupted : public QObject {
    Q_OBJECT
private slots:
    void stopsTheSend_data();
    void stopsTheSend();
};

void TestSendInterrupted::stopsTheSend_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("File > Quit") << "menu";
    QTest::newRow("quit at once") << "quit";
}

void TestSendInterrupted::stopsTheSend()
{
    QFETCH(QString, how);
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

    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QVERIFY(QDir().mkpath(run.environment.configHome() + QStringLiteral("/msmtp")));
    QFile config(run.environment.configHome() + QStringLiteral("/msmtp/config"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(
        QStringLiteral("account work\nhost 127.0.0.1\nport %1\ntls off\nauth off\nfrom alice@example.org\n")
            .arg(silent.serverPort())
            .toUtf8());
    config.close();
    const QString document = run.environment.path() + QStringLiteral("/Note.txt");
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("note\n");
    file.close();

    run.storeAddresses({{"alice@example.org", "Alice", "Alice <alice@example.org>"}}, {});
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run.start();
    class Window1& w = Window1();
    const QPointer<QMainWindow> frame = w.frame();
    QTRY_VERIFY(w.isVisible());
    w.SourceFieldA1->setText(document);
    w.PopupMenuA1->setListIndex(1);
    w.SubFieldA1->setText(QStringLiteral("Note"));
    for (const char* recipient : {"first@example.com", "second@example.com", "third@example.com"})
        w.Listbox1b->addRow(QLatin1String(recipient));
    QTRY_VERIFY_WITH_TIMEOUT(w.SendButtonA1->isEnabled(), 30000);

    int connections = 0;
    QPointer<QTcpSocket> held;
    QStringList foldersDuringTheSend;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        held = silent.nextPendingConnection();
        if (++connections > 1)
            return;
        foldersDuringTheSend = sendFolders();
        // The window's own handler is still waiting further down the stack.
        if (how == QLatin1String("close"))
            w.close();
        else if (how == QLatin1String("menu"))
            w.runMenuHandler(QStringLiteral("FileQuit"));
        else
            App().quit(0);
    });
    // Pressed as the user presses it, so Qt's own handling of the click lies beneath the send too.
    QTimer::singleShot(0, this, [&w] { QTest::mouseClick(w.SendButtonA1, Qt::LeftButton); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(60000);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    QCOMPARE(QCoreApplication::exec(), 0);

    QCOMPARE(connections, 1);
    QCOMPARE(foldersDuringTheSend.size(), 1);
    QCOMPARE(sendFolders(), QStringList());
    QVERIFY(run.dialogs.messages().isEmpty());
    QVERIFY(held);
    QVERIFY(held->state() == QAbstractSocket::UnconnectedState || held->waitForDisconnected(10000));
    // A closed window goes once the handler that waited has let go of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bool(frame), how != QLatin1String("close"));
}

QTEST_MAIN(TestSendInterrupted)
#include "TestSendInterrupted.moc"
