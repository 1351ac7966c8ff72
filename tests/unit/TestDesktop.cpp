/*
 * Tests for the static Desktop entry points and for SystemDesktop, which opens URLs through a
 * callback given when it is built and reveals items through a file manager on D-Bus. initTestCase
 * starts a private dbus-daemon and stores the address it prints; when no daemon is installed that
 * address stays empty and the tests that need a bus skip. desktopOn builds each SystemDesktop with
 * a callback that records URLs in m_opened instead of opening them, so any fallback to opening a
 * folder shows up there. FakeFileManager is registered on the private bus to receive ShowItems
 * calls.
 */
#include "platform/widgets/Desktop.h"
#include "platform/widgets/SystemDesktop.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/Patience.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Stands in for a file manager on the private bus; fails the items of a folder named "refused".
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // URIs and startup ids of each accepted call, appended in the order the calls arrive.
    QStringList shownUris;
    QStringList startupIds;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        // The URIs are joined so that a refused path anywhere in the list fails the whole call;
        // the error reply reaches the caller and neither list is changed.
        if (uris.join(QString()).contains(QLatin1String("/refused/"))) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show the items"));
            return;
        }
        shownUris << uris;
        startupIds << startupId;
    }
};

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void entryPointsReachInstalledHandler();
    void launchOpensFileUrl_data();
    void launchOpensFileUrl();
    void revealWithoutBusOpensParentFolder();
    void revealWithoutFileManagerOpensParentFolder();
    void revealAsksFileManager();

private:
    SystemDesktop desktopOn(const QDBusConnection& bus);
    QDBusConnection privateBus(const QString& name);

    // Holds the daemon's socket and is the parent folder of every item the tests name, for the
    // whole test case.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    // Stays empty when dbus-daemon was not found.
    QString m_busAddress;
    // URLs given to the open callback of the latest SystemDesktop made by desktopOn.
    QList<QUrl> m_opened;
};

void TestDesktop::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    // --nofork keeps the daemon as the child process that QProcess owns, so cleanupTestCase can
    // kill it; --print-address writes the bus address as the first line of output.
    m_daemon.start(daemon, {QStringLiteral("--config-file=" TEST_DATA_DIR "/desktop/bus.conf"),
                            QStringLiteral("--address=unix:dir=") + m_dir.path(), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address")});
    QVERIFY(m_daemon.waitForStarted(Patience));
    // The code waits for a whole line, because reading earlier could return only part of the
    // address.
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), Patience);
    m_busAddress = QString::fromUtf8(m_daemon.readLine().trimmed());
}

void TestDesktop::cleanupTestCase()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(Patience);
    }
}

SystemDesktop TestDesktop::desktopOn(const QDBusConnection& bus)
{
    // Cleared here so that each test sees only the URLs of its own SystemDesktop.
    m_opened.clear();
    return SystemDesktop(
        [this](const QUrl& url) {
            m_opened << url;
            return true;
        },
        bus);
}

QDBusConnection TestDesktop::privateBus(const QString& name)
{
    // Each name gives its own connection, so the file manager and the client are separate peers on
    // the same bus.
    return QDBusConnection::connectToBus(m_busAddress, name);
}

void TestDesktop::entryPointsReachInstalledHandler()
{
    const FolderItem item(QStringLiteral("/tmp/a.txt"));
    {
        // Constructing FakeDesktop installs it as the handler the static calls reach; destroying
        // it at the end of the scope removes it, as checked after the block.
        FakeDesktop fake;
        Desktop::openUrl(QUrl(QStringLiteral("https://example.com/")));
        Desktop::launch(item);
        Desktop::reveal(item);
        QCOMPARE(fake.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))});
        QCOMPARE(fake.launched(), QStringList{item.absolutePath()});
        QCOMPARE(fake.revealed(), QStringList{item.absolutePath()});
    }
    QVERIFY(dynamic_cast<FakeDesktop*>(Desktop::handler()) == nullptr);
}

void TestDesktop::launchOpensFileUrl_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("letter.rtf");
    // Characters that have meaning in URLs: launch must build the URL from the local path, and
    // toLocalFile must give that path back unchanged.
    QTest::newRow("url syntax in the name") << QStringLiteral("a b#c?d%20.txt");
    QTest::newRow("folder document, non-ASCII") << QStringLiteral("Grüße.rtfd");
}

void TestDesktop::launchOpensFileUrl()
{
    QFETCH(QString, name);
    const FolderItem item = FolderItem(m_dir.path()).child(name);
    // A connection with an empty name is not connected, so launch is shown to work without any
    // bus.
    SystemDesktop desktop = desktopOn(QDBusConnection(QString()));
    desktop.launch(item);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toLocalFile(), item.absolutePath());
}

void TestDesktop::revealWithoutBusOpensParentFolder()
{
    const FolderItem item = FolderItem(m_dir.path()).child(QStringLiteral("doc.txt"));
    SystemDesktop desktop = desktopOn(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    desktop.reveal(item);
    // The item lies directly in m_dir, so the parent opened is m_dir itself.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
}

void TestDesktop::revealWithoutFileManagerOpensParentFolder()
{
    if (m_busAddress.isEmpty())
        QSKIP("dbus-daemon is not installed");
    const FolderItem item = FolderItem(m_dir.path()).child(QStringLiteral("doc.txt"));
    // The bus is up, but nothing owns the file manager name, so the call fails later and QTRY
    // waits for the fallback.
    SystemDesktop desktop = desktopOn(privateBus(QStringLiteral("client-alone")));
    desktop.reveal(item);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())}, Patience);
}

void TestDesktop::revealAsksFileManager()
{
    if (m_busAddress.isEmpty())
        QSKIP("dbus-daemon is not installed");
    FakeFileManager fileManager;
    QDBusConnection service = privateBus(QStringLiteral("file-manager"));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));

    // The space and the "#" must reach ShowItems percent-encoded: the URI has no raw space, and
    // decoding it gives back the path.
    const FolderItem item = FolderItem(m_dir.path()).child(QStringLiteral("my report#1.rtfd"));
    SystemDesktop desktop = desktopOn(privateBus(QStringLiteral("client")));
    desktop.reveal(item);
    QTRY_COMPARE_WITH_TIMEOUT(fileManager.shownUris.size(), 1, Patience);
    QVERIFY(!fileManager.shownUris.first().contains(QLatin1Char(' ')));
    QCOMPARE(QUrl::fromEncoded(fileManager.shownUris.first().toUtf8()).toLocalFile(), item.absolutePath());
    // A single call was made, and it sent an empty startup id.
    QCOMPARE(fileManager.startupIds, QStringList{QString()});
    // The reply must not set off the fallback as well. A second item that the file manager refuses
    // is answered after the first, so once its fallback has run the first reply has been handled.
    const FolderItem refused = FolderItem(m_dir.path()).child(QStringLiteral("refused/doc.txt"));
    desktop.reveal(refused);
    QTRY_VERIFY_WITH_TIMEOUT(!m_opened.isEmpty(), Patience);
    // Exactly one entry, the parent of the refused item; an entry for m_dir would mean the
    // accepted reveal had fallen back too.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(refused.parent()->absolutePath())});
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "TestDesktop.moc"
