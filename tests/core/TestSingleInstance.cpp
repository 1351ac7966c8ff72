/*
 * Tests SingleInstance, which lets one copy of a program run per folder. start() takes an
 * exclusive flock on the folder's .lock file and, as First, listens on a local socket in a private
 * folder: $XDG_RUNTIME_DIR/<program>, or the folder's .runtime when the variable is empty or
 * relative. A later copy finds the lock taken, connects and sends SingleInstance::Request. It gets
 * OtherAnswered when the first emits comeToFrontRequested and replies, OtherSilent when nothing
 * answers in time, and Unguarded when the lock cannot be taken at all. init() gives each test a
 * fresh folder and runtime folder under an overridden environment, and cleanup() restores it.
 * Second copies run on another thread through startElsewhere, so this thread's event loop can
 * serve the first.
 */
#include "platform/core/SingleInstance.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Patience.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <linux/sockios.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <future>
#include <optional>
#include <utility>

using namespace std::chrono_literals;

namespace {

// The program name; its sockets live under runtime()/Prog.
const QString Program = QStringLiteral("Prog");

// What a copy finds at ".lock" in its folder.
enum class LockFound {
    // A symbolic link to a path that does not exist; the copy is expected to fail with ELOOP and
    // create nothing there.
    Link,
    // The same link, but its target is the lock file of a copy that is running.
    LinkWhileAnotherCopyRuns,
    // flock works on a folder too, so the copy can still start as First.
    Folder,
    // A file with no permissions at all.
    NotReadable,
    // No .lock, and a folder that cannot be written, so the file cannot be created.
    MissingInReadOnlyFolder,
    // .lock exists, so it can still be opened although the folder is read-only.
    InReadOnlyFolder,
};

int modeOf(const QString& path)
{
    // lstat reports a link as itself, not its target. The -1 returned on failure passes neither
    // S_ISSOCK nor a comparison with 0700.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode);
}

// What the socket sent that its peer has not read yet, which the kernel counts for a local socket;
// nothing once the peer has read and closed the connection.
int unreadBytes(const QLocalSocket& socket)
{
    // Once the socket is closed there is no descriptor: that counts as nothing pending when
    // unconnected and as -1 otherwise, so a wait on 0 keeps going.
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    int bytes = 0;
    if (descriptor < 0)
        return socket.state() == QLocalSocket::UnconnectedState ? 0 : -1;
    // SIOCOUTQ reports the bytes still queued on the sending side, which for a local socket are
    // those the peer has not read.
    return ::ioctl(descriptor, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

// What a crashed copy leaves behind: a socket file that nobody listens on.
bool leaveDeadSocket(const QString& path)
{
    // bind() creates the socket file; closing without listen() leaves a file that refuses every
    // connection.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
    const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound;
}

// The descriptors of this process's sockets that a program it starts would inherit.
QList<int> socketsInherited()
{
    QList<int> inherited;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Each open descriptor shows up as a link named by its number. Socket links point at no real
    // file, so QDir lists them only with QDir::System.
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System)) {
        const int descriptor = name.toInt();
        // A socket's target reads "socket:[...]"; a descriptor without FD_CLOEXEC stays open
        // across exec.
        if (QFileInfo(descriptors.filePath(name)).symLinkTarget().contains(QLatin1String("socket:[")) &&
            !(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC))
            inherited.append(descriptor);
    }
    return inherited;
}

} // namespace

Q_DECLARE_METATYPE(LockFound)
Q_DECLARE_METATYPE(SingleInstance::Start)

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstCopyHoldsTheLockAndListensPrivately();
    void secondCopyAsksTheFirstToComeToTheFront();
    void secondCopyOfAnotherFolderRunsToo();
    void copyThatDoesNotAnswer_data();
    void copyThatDoesNotAnswer();
    void leftoversOfACrashAreTakenOver();
    void copyThatDoesNotListenYetIsAskedOnceItDoes();
    void copyThatEndsLeavesTheLockToTheNext();
    void copiesStartedAtOnceLeaveOneThatWasAsked();
    void onlyTheOneRequestIsServed_data();
    void onlyTheOneRequestIsServed();
    void misbehavingClientDoesNotHoldUpTheCopy_data();
    void misbehavingClientDoesNotHoldUpTheCopy();
    void lockThatCannotBeTaken_data();
    void lockThatCannotBeTaken();
    void socketPathTooLongIsReported();
    void runtimeFolderOfSomeoneElseIsNotUsed_data();
    void runtimeFolderOfSomeoneElseIsNotUsed();
    void withoutRuntimeVariableListensInTheFolder();

private:
    void connectClient(QLocalSocket& client) const
    {
        client.connectToServer(SingleInstance::socketPath(Program, *m_folder));
        QVERIFY(client.waitForConnected(Patience));
    }
    // Takes the folder's lock as another copy would; the descriptor that holds it.
    int holdLock() const
    {
        // O_CLOEXEC keeps the descriptor out of programs this test starts. LOCK_NB makes a held
        // lock return -1 at once instead of blocking, and an open that fails also yields -1
        // through the failing flock. Closing the descriptor releases the lock.
        const QByteArray lock = QFile::encodeName(m_folder->child(QStringLiteral(".lock")).absolutePath());
        const int descriptor = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? descriptor : -1;
    }
    // Runs start() of a second copy on another thread, so that this one can answer it.
    SingleInstance::Start startElsewhere(const FolderItem& folder, std::chrono::milliseconds wait);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Restores XDG_RUNTIME_DIR when reset; tests also set it through this object.
    std::unique_ptr<EnvironmentOverride> m_environment;
    // The folder whose copies are counted, one per test.
    std::unique_ptr<FolderItem> m_folder;
    // Plays the part of $XDG_RUNTIME_DIR; init makes it private to the owner.
    QString runtime() const { return m_dir->path() + QStringLiteral("/run"); }
};

void TestSingleInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(runtime()));
    QVERIFY(QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_environment = std::make_unique<EnvironmentOverride>();
    m_environment->set("XDG_RUNTIME_DIR", runtime().toUtf8());
    m_folder = std::make_unique<FolderItem>(m_dir->path() + QStringLiteral("/support"));
    QVERIFY(m_folder->createAsFolder());
}

void TestSingleInstance::cleanup()
{
    // The environment is restored before the folders it names are removed.
    m_environment.reset();
    m_dir.reset();
}

SingleInstance::Start TestSingleInstance::startElsewhere(const FolderItem& folder,
                                                         std::chrono::milliseconds wait)
{
    // The copy is built and started on the async thread, with the folder captured by value.
    // Meanwhile QTRY_VERIFY_WITH_TIMEOUT turns this thread's event loop so the first copy can
    // answer; the macro returns void on failure, hence the lambda around it inside a function that
    // returns a Start.
    auto second = std::async(std::launch::async,
                             [folder, wait] { return SingleInstance(Program, folder).start(wait); });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(second.wait_for(0s) == std::future_status::ready, Patience); }();
    return second.get();
}

void TestSingleInstance::firstCopyHoldsTheLockAndListensPrivately()
{
    auto first = std::make_unique<SingleInstance>(Program, *m_folder);
    QCOMPARE(first->start(5s), SingleInstance::Start::First);
    QCOMPARE(first->lockFile().absolutePath(), m_folder->absolutePath() + QStringLiteral("/.lock"));
    const QString socket = SingleInstance::socketPath(Program, *m_folder);
    QCOMPARE(QFileInfo(socket).path(), runtime() + QStringLiteral("/Prog"));
    QVERIFY(S_ISSOCK(modeOf(socket)));
    // The socket's folder is expected to be 0700.
    QCOMPARE(modeOf(QFileInfo(socket).path()) & 0777, 0700);
    const int descriptor =
        ::open(QFile::encodeName(first->lockFile().absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    // flock locks belong to an open file description, so this second open fails to lock even in
    // the same process while the first copy holds the lock.
    QCOMPARE(::flock(descriptor, LOCK_EX | LOCK_NB), -1);

    // The lock and the socket go with the copy; the lock file stays for the next one.
    first.reset();
    // Destroying the copy released the lock; the descriptor still opens the lock file that was
    // left in place.
    QCOMPARE(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
    ::close(descriptor);
    QVERIFY(!QFileInfo::exists(socket));
}

void TestSingleInstance::secondCopyAsksTheFirstToComeToTheFront()
{
    SingleInstance first(Program, *m_folder);
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    QSignalSpy requests(&first, &SingleInstance::comeToFrontRequested);
    QCOMPARE(startElsewhere(*m_folder, PatienceDuration), SingleInstance::Start::OtherAnswered);
    QCOMPARE(requests.size(), 1);
    // The first copy goes on serving later starts.
    QCOMPARE(startElsewhere(*m_folder, PatienceDuration), SingleInstance::Start::OtherAnswered);
    QCOMPARE(requests.size(), 2);
}

void TestSingleInstance::secondCopyOfAnotherFolderRunsToo()
{
    SingleInstance first(Program, *m_folder);
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    const FolderItem other = FolderItem(m_dir->path()).child(QStringLiteral("other"));
    QVERIFY(other.createAsFolder());
    SingleInstance second(Program, other);
    QCOMPARE(second.start(5s), SingleInstance::Start::First);
    // Each folder gets its own socket path, so copies of different folders never reach each other.
    QVERIFY(SingleInstance::socketPath(Program, other) != SingleInstance::socketPath(Program, *m_folder));
}

void TestSingleInstance::copyThatDoesNotAnswer_data()
{
    QTest::addColumn<bool>("listening");
    // With the lock held, no socket and a socket whose server never runs an event loop should both
    // end in OtherSilent after the short wait.
    QTest::newRow("lock held, no socket") << false;
    QTest::newRow("lock held, socket never answers") << true;
}

void TestSingleInstance::copyThatDoesNotAnswer()
{
    QFETCH(bool, listening);
    const int descriptor = holdLock();
    QVERIFY(descriptor >= 0);
    QLocalServer hung;
    if (listening) {
        // Made here because no SingleInstance has made the Prog folder in this test.
        QVERIFY(QDir().mkpath(runtime() + QStringLiteral("/Prog")));
        QVERIFY(hung.listen(SingleInstance::socketPath(Program, *m_folder)));
    }
    SingleInstance second(Program, *m_folder);
    QCOMPARE(second.start(300ms), SingleInstance::Start::OtherSilent);
    ::close(descriptor);
}

void TestSingleInstance::leftoversOfACrashAreTakenOver()
{
    // A lock file without a lock, and the dead socket, of a copy that was killed.
    QFile lock(m_folder->child(QStringLiteral(".lock")).absolutePath());
    // A lock file with content but no flock on it, as a killed copy leaves; the file alone must
    // not keep the new copy out.
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("4242\n");
    lock.close();
    const QString socket = SingleInstance::socketPath(Program, *m_folder);
    QVERIFY(QDir().mkpath(QFileInfo(socket).path()));
    // The first copy has to take over this path, where a socket file already exists that no one
    // listens on.
    QVERIFY(leaveDeadSocket(socket));

    SingleInstance first(Program, *m_folder);
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    QSignalSpy requests(&first, &SingleInstance::comeToFrontRequested);
    QCOMPARE(startElsewhere(*m_folder, PatienceDuration), SingleInstance::Start::OtherAnswered);
    QCOMPARE(requests.size(), 1);
}

void TestSingleInstance::copyThatDoesNotListenYetIsAskedOnceItDoes()
{
    // A first copy that has taken the lock but does not answer yet: no socket at first, then one that
    // drops the first caller unanswered, so that the second copy reaches it only by asking again.
    const int lock = holdLock();
    QVERIFY(lock >= 0);
    auto second = std::async(std::launch::async, [folder = *m_folder] {
        return SingleInstance(Program, folder).start(PatienceDuration);
    });
    QLocalServer first;
    bool dropped = false;
    // std::exchange returns false only the first time, so the first connection is aborted
    // unanswered. Later ones get SingleInstance::Answer once a full line equal to
    // SingleInstance::Request arrives.
    connect(&first, &QLocalServer::newConnection, [&first, &dropped] {
        QLocalSocket* client = first.nextPendingConnection();
        if (!std::exchange(dropped, true)) {
            client->abort();
            client->deleteLater();
            return;
        }
        connect(client, &QLocalSocket::readyRead, [client] {
            if (client->canReadLine() && client->readLine() == SingleInstance::Request)
                client->write(SingleInstance::Answer);
        });
    });
    QVERIFY(QDir().mkpath(runtime() + QStringLiteral("/Prog")));
    // Listening starts after the second copy is already running, so at first it finds the lock
    // taken and no socket.
    QVERIFY(first.listen(SingleInstance::socketPath(Program, *m_folder)));
    QTRY_VERIFY_WITH_TIMEOUT(second.wait_for(0s) == std::future_status::ready, Patience);
    // OtherAnswered shows the second copy asked again after its first try was dropped.
    QCOMPARE(second.get(), SingleInstance::Start::OtherAnswered);
    ::close(lock);
}

void TestSingleInstance::copyThatEndsLeavesTheLockToTheNext()
{
    // A first copy that is ending as the second asks it: it drops the caller, closes its socket and
    // then gives up its lock, which the second copy, asking again, takes.
    const int lock = holdLock();
    QVERIFY(lock >= 0);
    QVERIFY(QDir().mkpath(runtime() + QStringLiteral("/Prog")));
    QLocalServer first;
    // The server closes, then the lock goes, then the caller is dropped; the second copy's next
    // try finds no socket and a free lock.
    connect(&first, &QLocalServer::newConnection, [&first, lock] {
        QLocalSocket* client = first.nextPendingConnection();
        first.close();
        ::close(lock);
        client->abort();
        client->deleteLater();
    });
    QVERIFY(first.listen(SingleInstance::socketPath(Program, *m_folder)));
    // The second copy is expected to take the freed lock and become First.
    QCOMPARE(startElsewhere(*m_folder, PatienceDuration), SingleInstance::Start::First);
}

void TestSingleInstance::copiesStartedAtOnceLeaveOneThatWasAsked()
{
    // Real processes, each waiting on the same pipe until its last writer closes it: they start
    // together, so that the second may find the lock taken by a first that does not listen yet.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/SingleInstanceCopy");
    // The race may not happen in every round, so it is tried 20 times.
    for (int round = 0; round < 20; ++round) {
        int release[2];
        // Both ends are close-on-exec. dup2 in each child puts the read end on stdin without that
        // flag, so only this process holds the write end, and closing it releases both copies at
        // once.
        QVERIFY(::pipe2(release, O_CLOEXEC) == 0);
        const int waitingEnd = release[0];
        std::array<QProcess, 2> copies;
        for (QProcess& copy : copies) {
            copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copy.setChildProcessModifier([waitingEnd] { ::dup2(waitingEnd, STDIN_FILENO); });
            copy.start(program, {Program, m_folder->absolutePath(), QString::number(Patience)});
        }
        for (QProcess& copy : copies) {
            QVERIFY(copy.waitForStarted(Patience));
            QTRY_VERIFY_WITH_TIMEOUT(copy.canReadLine(), Patience);
            // Each copy says "ready" before waiting on the pipe, so both are running before either
            // is released.
            QCOMPARE(copy.readLine(), QByteArray("ready\n"));
        }
        ::close(release[0]);
        ::close(release[1]);

        QByteArrayList outputs;
        for (QProcess& copy : copies) {
            QTRY_COMPARE_WITH_TIMEOUT(copy.state(), QProcess::NotRunning, Patience);
            QCOMPARE(copy.exitCode(), 0);
            outputs.append(copy.readAllStandardOutput());
        }
        // Which copy wins is not known, so the outputs are sorted: one must be First and have been
        // asked to come to the front, the other OtherAnswered.
        std::sort(outputs.begin(), outputs.end());
        QCOMPARE(outputs, (QByteArrayList{"First\nfront\n", "OtherAnswered\n"}));
    }
}

void TestSingleInstance::onlyTheOneRequestIsServed_data()
{
    QTest::addColumn<QByteArrayList>("parts");
    QTest::addColumn<bool>("served");
    // Only "FRONT\n" as the whole message is served, even when it arrives in pieces. Other words,
    // lower case, anything after the line, a second request or a missing line end get no answer.
    QTest::newRow("the request") << QByteArrayList{"FRONT\n"} << true;
    QTest::newRow("the request in pieces") << QByteArrayList{"FR", "ONT", "\n"} << true;
    QTest::newRow("another word") << QByteArrayList{"QUIT\n"} << false;
    QTest::newRow("more after the request") << QByteArrayList{"FRONT\nrm -rf ~\n"} << false;
    QTest::newRow("twice") << QByteArrayList{"FRONT\nFRONT\n"} << false;
    QTest::newRow("lower case") << QByteArrayList{"front\n"} << false;
    QTest::newRow("without its line end") << QByteArrayList{"FRONTX"} << false;
}

void TestSingleInstance::onlyTheOneRequestIsServed()
{
    QFETCH(QByteArrayList, parts);
    QFETCH(bool, served);
    SingleInstance first(Program, *m_folder);
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    QSignalSpy requests(&first, &SingleInstance::comeToFrontRequested);

    QLocalSocket client;
    connectClient(client);
    QByteArray answer;
    // Collects whatever the copy writes back.
    connect(&client, &QLocalSocket::readyRead, [&] { answer += client.readAll(); });
    for (const QByteArray& part : parts) {
        client.write(part);
        client.flush();
        // Each piece reaches the copy on its own: the next goes once the copy has read this one.
        QTRY_COMPARE_WITH_TIMEOUT(unreadBytes(client), 0, Patience);
    }
    // The copy closes each connection, whether it served the request or not.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, Patience);
    QCOMPARE(requests.size(), served ? 1 : 0);
    QCOMPARE(answer, served ? QByteArray("OK\n") : QByteArray());
}

void TestSingleInstance::misbehavingClientDoesNotHoldUpTheCopy_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("closes");
    // Clients that say nothing, stop mid-request, go at once or send a megabyte with no line end
    // must all leave the copy able to serve the next start.
    QTest::newRow("says nothing") << QByteArray() << false;
    QTest::newRow("half the request") << QByteArray("FRO") << false;
    QTest::newRow("half the request, then goes") << QByteArray("FRO") << true;
    QTest::newRow("goes at once") << QByteArray() << true;
    QTest::newRow("a megabyte without a line end") << QByteArray(1 << 20, 'A') << false;
}

void TestSingleInstance::misbehavingClientDoesNotHoldUpTheCopy()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, closes);
    SingleInstance first(Program, *m_folder);
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    QSignalSpy requests(&first, &SingleInstance::comeToFrontRequested);
    QLocalSocket client;
    connectClient(client);
    // Sent before the second start, so the copy has this client on its hands when the real request
    // comes.
    client.write(sent);
    if (closes)
        client.disconnectFromServer();

    // Taken before the second start, the client is still there, or being dropped, while it is served;
    // a silent one is dropped in the end.
    QCOMPARE(startElsewhere(*m_folder, PatienceDuration), SingleInstance::Start::OtherAnswered);
    QCOMPARE(requests.size(), 1);
    // The copy's listening and accepted sockets must not be left open for programs this process
    // starts.
    QCOMPARE(socketsInherited(), QList<int>());
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, Patience);
    // Dropping the misbehaving client must not count as a request.
    QCOMPARE(requests.size(), 1);
}

void TestSingleInstance::lockThatCannotBeTaken_data()
{
    QTest::addColumn<LockFound>("found");
    QTest::addColumn<SingleInstance::Start>("start");
    QTest::addColumn<int>("cause");
    // cause is the errno whose strerror() text lockFailure() is expected to give; 0 means no
    // failure.
    QTest::newRow("a link") << LockFound::Link << SingleInstance::Start::Unguarded << ELOOP;
    QTest::newRow("a link, while another copy answers")
        << LockFound::LinkWhileAnotherCopyRuns << SingleInstance::Start::OtherAnswered << 0;
    QTest::newRow("a folder, which locks as well") << LockFound::Folder << SingleInstance::Start::First << 0;
    QTest::newRow("not readable") << LockFound::NotReadable << SingleInstance::Start::Unguarded << EACCES;
    QTest::newRow("missing, in a read-only folder")
        << LockFound::MissingInReadOnlyFolder << SingleInstance::Start::Unguarded << EACCES;
    QTest::newRow("made before the folder became read-only")
        << LockFound::InReadOnlyFolder << SingleInstance::Start::First << 0;
}

void TestSingleInstance::lockThatCannotBeTaken()
{
    QFETCH(LockFound, found);
    QFETCH(SingleInstance::Start, start);
    QFETCH(int, cause);
    const QString lock = m_folder->child(QStringLiteral(".lock")).absolutePath();
    const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere");
    // These rows depend on permissions alone, which root ignores.
    const bool permissionsOnly = found == LockFound::NotReadable ||
                                 found == LockFound::MissingInReadOnlyFolder ||
                                 found == LockFound::InReadOnlyFolder;
    if (permissionsOnly && ::geteuid() == 0)
        QSKIP("Root opens and creates files whatever their permissions");
    // In the link row this first copy runs until the end of the test, holding the lock.
    std::optional<SingleInstance> other;
    switch (found) {
    case LockFound::LinkWhileAnotherCopyRuns:
        other.emplace(Program, *m_folder);
        QCOMPARE(other->start(5s), SingleInstance::Start::First);
        // The file the running copy has locked moves to elsewhere, and a link to it takes its
        // name.
        QVERIFY(QFile::rename(lock, elsewhere));
        QVERIFY(QFile::link(elsewhere, lock));
        break;
    case LockFound::Link:
        QVERIFY(QFile::link(elsewhere, lock));
        break;
    case LockFound::Folder:
        QVERIFY(QDir().mkpath(lock));
        break;
    case LockFound::NotReadable:
        TestFiles::write(FolderItem(lock), QByteArray());
        // Every permission bit cleared.
        QVERIFY(QFile::setPermissions(lock, {}));
        break;
    case LockFound::InReadOnlyFolder:
        // The lock file is made first, then the folder becomes read-only as in the next case.
        TestFiles::write(FolderItem(lock), QByteArray());
        [[fallthrough]];
    case LockFound::MissingInReadOnlyFolder:
        QVERIFY(QFile::setPermissions(m_folder->absolutePath(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    }

    // The running first copy needs this thread's event loop to answer, so the second start runs on
    // another thread.
    if (found == LockFound::LinkWhileAnotherCopyRuns)
        QCOMPARE(startElsewhere(*m_folder, PatienceDuration), start);
    else {
        SingleInstance copy(Program, *m_folder);
        QCOMPARE(copy.start(5s), start);
        // Expects the strerror() text of the cause, or an empty string when no failure was
        // expected.
        QCOMPARE(copy.lockFailure(), cause ? QString::fromLocal8Bit(std::strerror(cause)) : QString());
        // A copy that may not run does not listen either.
        QCOMPARE(QFileInfo::exists(SingleInstance::socketPath(Program, *m_folder)),
                 start == SingleInstance::Start::First);
    }
    // Write permission is given back so that the folder and its content can be removed after the
    // test.
    QFile::setPermissions(m_folder->absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Nothing was made where the link points.
    QCOMPARE(QFileInfo::exists(elsewhere), found == LockFound::LinkWhileAnotherCopyRuns);
}

void TestSingleInstance::socketPathTooLongIsReported()
{
    // A 120-character folder name makes the socket path longer than sun_path can hold.
    const QString runtime = m_dir->path() + QStringLiteral("/") + QString(120, QLatin1Char('r'));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_environment->set("XDG_RUNTIME_DIR", runtime.toUtf8());
    SingleInstance first(Program, *m_folder);
    // The copy warns that it cannot listen but still holds the lock and starts as First.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Cannot listen on .*: the path is too long for a socket$")));
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    // A second start cannot reach the first, and says so rather than run beside it.
    QCOMPARE(startElsewhere(*m_folder, 5s), SingleInstance::Start::OtherSilent);
}

void TestSingleInstance::runtimeFolderOfSomeoneElseIsNotUsed_data()
{
    QTest::addColumn<bool>("runtimeVariable");
    QTest::newRow("in $XDG_RUNTIME_DIR") << true;
    QTest::newRow("without $XDG_RUNTIME_DIR, in the folder") << false;
}

void TestSingleInstance::runtimeFolderOfSomeoneElseIsNotUsed()
{
    QFETCH(bool, runtimeVariable);
    // An empty XDG_RUNTIME_DIR counts as unset, so the private folder is the folder's .runtime.
    if (!runtimeVariable)
        m_environment->set("XDG_RUNTIME_DIR", QByteArray());
    const QString folder = runtimeVariable ? runtime() + QStringLiteral("/Prog")
                                           : m_folder->absolutePath() + QStringLiteral("/.runtime");
    QVERIFY(QDir().mkpath(folder));
    // Made readable by others, which the copy is expected to tighten to 0700.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    {
        // A folder of this user's that others may read is made private.
        SingleInstance first(Program, *m_folder);
        QCOMPARE(first.start(5s), SingleInstance::Start::First);
        QCOMPARE(modeOf(folder) & 0777, 0700);
    }
    if (::geteuid() != 0)
        QSKIP("Only root can give the folder to another user");
    // Handing the folder to another user must make the copy warn and refuse to listen in it.
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    SingleInstance first(Program, *m_folder);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No private folder for ")));
    // The lock still keeps a second copy off the folder.
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    QVERIFY(!QFileInfo::exists(SingleInstance::socketPath(Program, *m_folder)));
    // The lock is held but no socket exists, so the second start gets no answer.
    QCOMPARE(startElsewhere(*m_folder, 5s), SingleInstance::Start::OtherSilent);
}

void TestSingleInstance::withoutRuntimeVariableListensInTheFolder()
{
    m_environment->set("XDG_RUNTIME_DIR", QByteArray());
    const QString path = SingleInstance::socketPath(Program, *m_folder);
    // In the user's own folder, where no one else can make it first, as anyone can a name in /tmp.
    QCOMPARE(QFileInfo(path).path(), m_folder->absolutePath() + QStringLiteral("/.runtime"));
    // The socket's name has 16 characters.
    QCOMPARE(QFileInfo(path).fileName().size(), 16);
    // A relative XDG_RUNTIME_DIR is ignored as an empty one is, giving the same path.
    m_environment->set("XDG_RUNTIME_DIR", QByteArray("relative/run"));
    QCOMPARE(SingleInstance::socketPath(Program, *m_folder), path);

    SingleInstance first(Program, *m_folder);
    QCOMPARE(first.start(5s), SingleInstance::Start::First);
    QVERIFY(S_ISSOCK(modeOf(path)));
    // Made private to the user, like the runtime folder.
    QCOMPARE(modeOf(QFileInfo(path).path()) & 0777, 0700);
    QSignalSpy requests(&first, &SingleInstance::comeToFrontRequested);
    // A socket in the folder's .runtime serves later starts just as one in the runtime folder
    // does.
    QCOMPARE(startElsewhere(*m_folder, PatienceDuration), SingleInstance::Start::OtherAnswered);
    QCOMPARE(requests.size(), 1);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
