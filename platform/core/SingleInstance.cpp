#include "platform/core/SingleInstance.h"

#include "platform/core/PrivateRuntimeFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A client gets this long to send its request before it is dropped.
constexpr int requestMilliseconds = 2000;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool fromThisUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& programName, const FolderItem& folder)
    : m_programName(programName), m_folder(folder)
{}

SingleInstance::~SingleInstance()
{
    // The socket goes first: a copy that takes the lock next must not find its own socket removed.
    if (m_server)
        m_server->close();
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

SingleInstance::Start SingleInstance::start(std::chrono::milliseconds answerWait)
{
    const QString socket = socketPath(m_programName, m_folder);
    switch (takeLock()) {
    case Lock::Taken:
        break;
    case Lock::HeldElsewhere:
        return askToComeToFront(socket, answerWait) ? Start::OtherAnswered : Start::OtherSilent;
    case Lock::Unavailable:
        // No lock file can be made (a read-only folder, say); a copy that runs can still be asked.
        if (askToComeToFront(socket, answerWait))
            return Start::OtherAnswered;
        break;
    }
    listen();
    return Start::First;
}

FolderItem SingleInstance::lockFile() const
{
    return m_folder.child(QStringLiteral(".lock"));
}

QString SingleInstance::socketPath(const QString& programName, const FolderItem& folder)
{
    const QString base = PrivateRuntimeFolder::path(programName);
    const QByteArray key =
        QCryptographicHash::hash(folder.absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return FolderItem(base).child(QString::fromLatin1(key)).absolutePath();
}

bool SingleInstance::askToComeToFront(const QString& socketPath, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(Request);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray answer;
    while (answer.size() < Answer.size() && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    return answer == Answer;
}

SingleInstance::Lock SingleInstance::takeLock()
{
    const QByteArray path = nativePath(lockFile().absolutePath());
    // Not inherited by the programs this one starts, which would otherwise keep the lock alive.
    int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return Lock::Unavailable;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_lockDescriptor = descriptor;
        return Lock::Taken;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(descriptor);
    return held ? Lock::HeldElsewhere : Lock::Unavailable;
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
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qWarning().noquote() << QStringLiteral("Cannot listen on %1: %2").arg(path, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = m_server->nextPendingConnection())
            serve(connection);
    });
}

void SingleInstance::serve(QLocalSocket* connection)
{
    const auto drop = [connection] {
        connection->abort();
        connection->deleteLater();
    };
    if (!fromThisUser(connection->socketDescriptor())) {
        drop();
        return;
    }
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    QTimer::singleShot(requestMilliseconds, connection, drop);
    connect(connection, &QLocalSocket::readyRead, this, [this, connection, drop] {
        const QByteArray received = connection->peek(Request.size() + 1);
        if (received.size() < Request.size() && Request.startsWith(received))
            return;
        if (received != Request) {
            drop();
            return;
        }
        connection->readAll();
        connection->write(Answer);
        connection->disconnectFromServer();
        emit comeToFrontRequested();
    });
}
