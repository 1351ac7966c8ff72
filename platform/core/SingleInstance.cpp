#include "platform/core/SingleInstance.h"

#include "platform/core/PrivateRuntimeFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// A client gets this long to send its request before it is dropped.
constexpr int requestMilliseconds = 2000;

// How often a second copy looks again for the first: soon at first, since a first copy that has just
// taken the lock listens within milliseconds, then less often, for one that is still busy.
constexpr std::chrono::milliseconds firstPause(5);
constexpr std::chrono::milliseconds longestPause(100);

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One client's connection while its request comes in; the connection closes with the object.
class Visitor : public QObject {
public:
    Visitor(UnixSocket connection, QObject* parent)
        : QObject(parent), socket(std::move(connection)), readable(socket.descriptor(), QSocketNotifier::Read)
    {}

    void drop()
    {
        readable.setEnabled(false);
        deleteLater();
    }

    UnixSocket socket;
    QSocketNotifier readable;
    QByteArray received;
};

// Sleeps for `pause`, or until the deadline when that comes first.
void pauseUntil(std::chrono::milliseconds pause, const QDeadlineTimer& deadline)
{
    if (!deadline.isForever())
        pause = std::min(pause, std::chrono::milliseconds(deadline.remainingTime()));
    std::this_thread::sleep_for(pause);
}

} // namespace

SingleInstance::SingleInstance(const QString& programName, const FolderItem& folder)
    : m_programName(programName), m_folder(folder)
{}

SingleInstance::~SingleInstance()
{
    // The socket goes first: a copy that takes the lock next must not find its own socket removed.
    m_waiting.reset();
    m_listener = UnixSocket();
    if (!m_socketPath.isEmpty())
        ::unlink(nativePath(m_socketPath).constData());
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

SingleInstance::Start SingleInstance::start(std::chrono::milliseconds wait)
{
    const QString socket = socketPath(m_programName, m_folder);
    const QDeadlineTimer deadline(wait);
    for (std::chrono::milliseconds pause = firstPause;; pause = std::min(pause * 2, longestPause)) {
        const Lock lock = takeLock();
        if (lock == Lock::Taken) {
            listen();
            return Start::First;
        }
        if (askToComeToFront(socket, deadline))
            return Start::OtherAnswered;
        // Without a lock, nothing would stop a second copy.
        if (lock == Lock::Unavailable)
            return Start::Unguarded;
        // The copy that holds the lock may have taken it a moment ago and not listen yet, or be
        // ending, its socket gone before its lock: either answers, or leaves the lock, soon.
        if (deadline.hasExpired())
            return Start::OtherSilent;
        pauseUntil(pause, deadline);
    }
}

FolderItem SingleInstance::lockFile() const
{
    return m_folder.child(QStringLiteral(".lock"));
}

QString SingleInstance::socketPath(const QString& programName, const FolderItem& folder)
{
    const QString base = PrivateRuntimeFolder::path(programName, folder);
    const QByteArray key =
        QCryptographicHash::hash(folder.absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return FolderItem(base).child(QString::fromLatin1(key)).absolutePath();
}

bool SingleInstance::askToComeToFront(const QString& socketPath, const QDeadlineTimer& deadline)
{
    const UnixSocket socket = UnixSocket::connect(socketPath, deadline);
    // Only a copy run by this user is asked.
    if (!socket.isValid() || !socket.peerIsThisUser() || !socket.send(Request, deadline))
        return false;
    QByteArray answer;
    UnixSocket::Received received = UnixSocket::Received::Nothing;
    while (answer.size() < Answer.size() && received != UnixSocket::Received::End &&
           socket.waitForReadable(deadline))
        received = socket.receive(answer, Answer.size() + 1);
    return answer == Answer;
}

SingleInstance::Lock SingleInstance::takeLock()
{
    const QByteArray path = nativePath(lockFile().absolutePath());
    // Not inherited by the programs this one starts, which would otherwise keep the lock alive; never
    // a link, never waiting on a pipe put there, and never taking a terminal for this process's own.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0600);
    // Why the file cannot be created counts more than that it then is not there.
    const int openError = errno;
    // A lock file in a folder the user may not write to is still locked, when it was made before.
    if (descriptor < 0)
        descriptor = ::open(path.constData(), O_RDONLY | flags);
    if (descriptor < 0) {
        m_lockFailure = systemError(errno == ENOENT ? openError : errno);
        return Lock::Unavailable;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_lockDescriptor = descriptor;
        return Lock::Taken;
    }
    const int lockError = errno;
    ::close(descriptor);
    if (lockError == EWOULDBLOCK)
        return Lock::HeldElsewhere;
    m_lockFailure = systemError(lockError);
    return Lock::Unavailable;
}

void SingleInstance::listen()
{
    const QString path = socketPath(m_programName, m_folder);
    if (!PrivateRuntimeFolder::make(QFileInfo(path).path())) {
        qWarning().noquote()
            << QStringLiteral("No private folder for %1; a second start cannot reach this one.").arg(path);
        return;
    }
    // A socket file there was left by a copy that is gone, since this one holds the lock.
    QString failure;
    m_listener = UnixSocket::listen(path, &failure);
    if (!m_listener.isValid()) {
        qWarning().noquote() << QStringLiteral("Cannot listen on %1: %2").arg(path, failure);
        return;
    }
    m_socketPath = path;
    m_waiting = std::make_unique<QSocketNotifier>(m_listener.descriptor(), QSocketNotifier::Read);
    connect(m_waiting.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptWaiting);
}

void SingleInstance::acceptWaiting()
{
    for (UnixSocket connection = m_listener.accept(); connection.isValid(); connection = m_listener.accept())
        serve(std::move(connection));
}

void SingleInstance::serve(UnixSocket connection)
{
    if (!connection.peerIsThisUser())
        return;
    auto* visitor = new Visitor(std::move(connection), this);
    QTimer::singleShot(requestMilliseconds, visitor, [visitor] { visitor->drop(); });
    connect(&visitor->readable, &QSocketNotifier::activated, visitor, [this, visitor] {
        // One byte more than the request tells a longer line from it; no more is ever read.
        const UnixSocket::Received result = visitor->socket.receive(visitor->received, Request.size() + 1);
        const QByteArray& received = visitor->received;
        if (result != UnixSocket::Received::End && received.size() < Request.size() &&
            Request.startsWith(received))
            return;
        const bool served = received == Request;
        if (served)
            visitor->socket.send(Answer, QDeadlineTimer(0));
        // Dropped before the signal, whose receivers may end this object and the visitor with it.
        visitor->drop();
        if (served)
            emit comeToFrontRequested();
    });
}
