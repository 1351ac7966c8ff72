#include "tests/support/OddFiles.h"
#include "tests/support/Patience.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The real program on a real X display, started where it cannot work: it says why in a box, and ends
// once the box is answered.

namespace {

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(Patience);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every entry under the folder and the folder itself: its kind, owner, mode, size and last change,
// which a file made and removed again changes too in the folder that held it.
QStringList everything(const QString& folder)
{
    QStringList entries;
    QDirIterator found(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    for (QString path = folder; !path.isEmpty(); path = found.hasNext() ? found.next() : QString()) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        entries << QStringLiteral("%1 %2 %3 %4 %5.%6")
                       .arg(path)
                       .arg(info.st_uid)
                       .arg(info.st_mode, 0, 8)
                       .arg(info.st_size)
                       .arg(info.st_mtim.tv_sec)
                       .arg(info.st_mtim.tv_nsec);
    }
    entries.sort();
    return entries;
}

// A socket where libdbus looks for the session bus when the environment names none: a connection to
// it is a bus sought.
class BusTrap {
public:
    explicit BusTrap(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(native.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, native.constData(), native.size());
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        m_listening = m_socket >= 0 &&
                      ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_socket, 8) == 0;
    }
    ~BusTrap()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    BusTrap(const BusTrap&) = delete;
    BusTrap& operator=(const BusTrap&) = delete;

    bool isListening() const { return m_listening; }
    // Whether anything connected; a connection already closed still waits to be taken.
    bool wasSought() const
    {
        const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
        ::close(connection);
        return true;
    }

private:
    int m_socket = -1;
    bool m_listening = false;
};

// Processes of the session bus (libdbus's autolaunch starts them through dbus-launch) that run for
// this display: they have it in their environment.
QStringList busesOn(const QByteArray& display)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("dbus-") ||
            !environment.open(QIODevice::ReadOnly))
            continue;
        if (environment.readAll().split('\0').contains("DISPLAY=" + display))
            found << pid;
    }
    return found;
}

// The environment a program started from a desktop session has, as sudo leaves it: no session bus
// named, no XDG folders but the runtime folder.
QProcessEnvironment sessionEnvironment(const QString& home, const QString& runtime)
{
    QProcessEnvironment environment;
    for (const char* kept : {"PATH", "DISPLAY", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(kept))
            environment.insert(QLatin1String(kept), qEnvironmentVariable(kept));
    }
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// Return answers a box once it has the focus: pressed until the program has ended. Whether any
// window of the program showed.
bool answerUntilEnded(QProcess& program)
{
    bool shown = false;
    const QString pid = QString::number(program.processId());
    const QDeadlineTimer deadline(PatienceDuration);
    while (program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        const QString windows =
            output(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid});
        for (const QString& window : windows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            shown = true;
            output(QStringLiteral("xdotool"),
                   {QStringLiteral("windowfocus"), window, QStringLiteral("key"), QStringLiteral("Return")});
        }
        program.waitForFinished(50);
    }
    return shown;
}

} // namespace

class TestRefusedStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refusedAsRootWithAnotherAccountsHome();
    void fileSizeLimitFailsWritesWithoutEndingTheProgram();
};

void TestRefusedStart::initTestCase()
{
    // A window mapped while the window manager is still starting may never be shown; once started it
    // hands the focus on, so having seen it started is kept rather than asked again.
    bool started = false;
    const auto hasStarted = [&started] { return started = started || XSession::hasWindowManager(); };
    QTRY_VERIFY_WITH_TIMEOUT(hasStarted(), Patience);
}

// Started as root with another account's HOME (sudo without -H): the program says why it will not run
// there, and leaves that home, and the session, as they were.
void TestRefusedStart::refusedAsRootWithAnotherAccountsHome()
{
    if (::geteuid() != 0)
        QSKIP("Only root can start with another account's home");
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.local/share")));
    for (const QString& folder :
         {home, home + QStringLiteral("/.local"), home + QStringLiteral("/.local/share")}) {
        if (!OddFiles::giveToAnotherAccount(folder))
            QSKIP("Only root can give a folder to another account");
    }
    const QString runtime = dir.path() + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(runtime));
    QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const BusTrap bus(runtime + QStringLiteral("/bus"));
    QVERIFY(bus.isListening());
    const QStringList before = everything(home);

    QProcess program;
    program.setProcessEnvironment(sessionEnvironment(home, runtime));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(packageDir() + QStringLiteral("/bin/vellodrin"));
    QVERIFY(program.waitForStarted(Patience));
    answerUntilEnded(program);
    // A box held up by a bus it sought would not end either: that is told first.
    QVERIFY(!bus.wasSought());
    QCOMPARE(program.state(), QProcess::NotRunning);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(everything(home), before);
    QCOMPARE(busesOn(qgetenv("DISPLAY")), QStringList());
}

// Under a limit on the size of a file (ulimit -f) far below what a first start writes, a write past it
// fails rather than killing the program: it says that it could not make its database, and ends.
void TestRefusedStart::fileSizeLimitFailsWritesWithoutEndingTheProgram()
{
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    const QString runtime = dir.path() + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(runtime));
    QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    QProcessEnvironment environment = sessionEnvironment(home, runtime);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 40;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(packageDir() + QStringLiteral("/bin/vellodrin"));
    QVERIFY(program.waitForStarted(Patience));
    const bool boxShown = answerUntilEnded(program);
    QCOMPARE(program.state(), QProcess::NotRunning);
    // SIGXFSZ would have killed it.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(boxShown);
    const QString support = home + QStringLiteral("/.local/share/Vellodrin");
    QVERIFY(QFileInfo(support + QStringLiteral("/.lock")).exists());
    QVERIFY(!QFileInfo::exists(support + QStringLiteral("/vellodrin")));
}

int main(int argc, char** argv)
{
    XSession session;
    if (!session.isReady()) {
        qCritical("No X server could be started");
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestRefusedStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestRefusedStart.moc"
