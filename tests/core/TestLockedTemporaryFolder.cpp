#include "platform/core/FolderItem.h"
#include "platform/core/LockedTemporaryFolder.h"
#include "tests/support/Patience.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

const QString Prefix = QStringLiteral("send-");
// Names the parent folder for the copy of this test that stands for a program killed mid-send.
const char* const HolderVariable = "LOCKED_FOLDER_HOLDER_IN";

enum class Left {
    Unheld,        // a folder as a crashed program leaves it, no one holding it
    HeldHere,      // held by a folder object of this process
    HolderKilled,  // held by another process, then that process killed
    LinkNamedLike, // a link of such a name to a folder elsewhere
    LinkInside,    // an unheld folder holding a link to a folder elsewhere
    OtherName,     // an unheld folder whose name lacks the prefix
};

// Starts the holder: a copy of this test that makes a folder in `parent` and holds it until killed.
// Its folder; empty when it did not say.
QString startHolder(QProcess& holder, const QString& parent)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(HolderVariable), parent);
    holder.setProcessEnvironment(environment);
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {});
    while (!holder.canReadLine() && holder.waitForReadyRead(Patience)) {
    }
    return QFile::decodeName(holder.readLine().trimmed());
}

} // namespace

Q_DECLARE_METATYPE(Left)

class TestLockedTemporaryFolder : public QObject {
    Q_OBJECT
private slots:
    void folderIsPrivateHeldAndGoesWithItsObject();
    void folderThatCannotBeMadeIsReported();
    void abandonedFoldersAreRemoved_data();
    void abandonedFoldersAreRemoved();
};

void TestLockedTemporaryFolder::folderIsPrivateHeldAndGoesWithItsObject()
{
    QTemporaryDir dir;
    QString path;
    {
        const LockedTemporaryFolder folder(dir.path(), Prefix);
        QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
        path = folder.path();
        QCOMPARE(QFileInfo(path).path(), dir.path());
        QVERIFY(QFileInfo(path).fileName().startsWith(Prefix));
        QCOMPARE(QFileInfo(path).fileName().size(), Prefix.size() + 6);
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, 0700u);
        QCOMPARE(info.st_uid, ::geteuid());

        const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
        QCOMPARE(errno, EWOULDBLOCK);
        ::close(other);
        TestFiles::write(FolderItem(path + QStringLiteral("/message")), "message");
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestLockedTemporaryFolder::folderThatCannotBeMadeIsReported()
{
    QTemporaryDir dir;
    const LockedTemporaryFolder folder(dir.path() + QStringLiteral("/missing"), Prefix);
    QVERIFY(!folder.isValid());
    QVERIFY(folder.path().isEmpty());
    QCOMPARE(folder.errorString(), QStringLiteral("No such file or directory"));
}

void TestLockedTemporaryFolder::abandonedFoldersAreRemoved_data()
{
    QTest::addColumn<Left>("left");
    QTest::addColumn<bool>("removed");
    QTest::newRow("no one holds it") << Left::Unheld << true;
    QTest::newRow("held in this process") << Left::HeldHere << false;
    QTest::newRow("its holder was killed") << Left::HolderKilled << true;
    QTest::newRow("a link named as one") << Left::LinkNamedLike << false;
    QTest::newRow("holding a link to a folder elsewhere") << Left::LinkInside << true;
    QTest::newRow("another name") << Left::OtherName << false;
}

void TestLockedTemporaryFolder::abandonedFoldersAreRemoved()
{
    QFETCH(Left, left);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString parent = dir.path() + QStringLiteral("/run");
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(parent));
    QVERIFY(QDir().mkpath(elsewhere));
    TestFiles::write(FolderItem(elsewhere + QStringLiteral("/kept")), "kept");

    std::optional<LockedTemporaryFolder> held;
    QProcess holder;
    QString folder = parent + QStringLiteral("/send-Ab12Cd");
    switch (left) {
    case Left::Unheld:
        QVERIFY(QDir().mkpath(folder));
        break;
    case Left::HeldHere:
        held.emplace(parent, Prefix);
        folder = held->path();
        break;
    case Left::HolderKilled:
        folder = startHolder(holder, parent);
        QVERIFY(QFileInfo(folder).isDir());
        // Kept while its holder lives.
        QCOMPARE(LockedTemporaryFolder::removeAbandoned(parent, Prefix), 0);
        QVERIFY(QFileInfo(folder).isDir());
        holder.kill();
        QVERIFY(holder.waitForFinished(Patience));
        break;
    case Left::LinkNamedLike:
        QVERIFY(QFile::link(elsewhere, folder));
        break;
    case Left::LinkInside:
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(elsewhere, folder + QStringLiteral("/elsewhere")));
        break;
    case Left::OtherName:
        folder = parent + QStringLiteral("/keep-Ab12Cd");
        QVERIFY(QDir().mkpath(folder));
        break;
    }
    if (left != Left::LinkNamedLike)
        TestFiles::write(FolderItem(folder + QStringLiteral("/message")), "message");

    QCOMPARE(LockedTemporaryFolder::removeAbandoned(parent, Prefix), removed ? 1 : 0);
    QCOMPARE(QFileInfo(folder).exists() || QFileInfo(folder).isSymLink(), !removed);
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{QStringLiteral("kept")});
}

int main(int argc, char** argv)
{
    // The holder holds its folder until it is killed, or until the test that started it goes.
    if (const QByteArray parent = qgetenv(HolderVariable); !parent.isEmpty()) {
        const LockedTemporaryFolder folder(QFile::decodeName(parent), Prefix);
        std::printf("%s\n", QFile::encodeName(folder.path()).constData());
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    QCoreApplication application(argc, argv);
    TestLockedTemporaryFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestLockedTemporaryFolder.moc"
