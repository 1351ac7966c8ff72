/*
 * Wraps one Unix-domain stream descriptor in POSIX calls. listen() removes any old file, binds,
 * limits the file to mode 0600 and listens. connect() blocks under a send time-out, then turns the
 * socket non-blocking, and accept() takes queued clients. send() and waitForReadable() wait
 * through poll() against a QDeadlineTimer, while receive() never waits. The object owns its
 * descriptor, closes it when destroyed, and can only be moved.
 */
#include "platform/core/UnixSocket.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Connections that may wait to be accepted, as many as Qt's local server allows.
constexpr int backlog = 50;

// Encodes the path for the file system; an empty path, or one with no room left for the closing
// zero, gives nothing, and the zero-filled struct supplies that zero.
std::optional<sockaddr_un> addressOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    // The path and its closing zero byte must fit.
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return address;
}

int newSocket(int flags)
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Waits for `events` on the descriptor; false when the deadline passes first.
bool waitFor(int descriptor, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{descriptor, events, 0};
        // QDeadlineTimer gives -1 for a deadline that never passes, which poll takes as waiting
        // without end.
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        // EINTR polls again with the time still left; 0 means the deadline passed, and any other
        // error fails.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

UnixSocket::~UnixSocket()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

UnixSocket::UnixSocket(UnixSocket&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept
{
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

UnixSocket UnixSocket::listen(const QString& path, QString* failure)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) {
        *failure = QStringLiteral("the path is too long for a socket");
        return {};
    }
    UnixSocket socket(newSocket(SOCK_NONBLOCK));
    // An old socket file is removed first, because bind refuses a path that exists; ENOENT means
    // there was none. The chain stops at the first step that fails.
    const bool listening =
        socket.isValid() && (::unlink(address->sun_path) == 0 || errno == ENOENT) &&
        ::bind(socket.m_descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
        ::chmod(address->sun_path, 0600) == 0 && ::listen(socket.m_descriptor, backlog) == 0;
    if (!listening) {
        *failure = systemError();
        return {};
    }
    return socket;
}

UnixSocket UnixSocket::connect(const QString& path, const QDeadlineTimer& deadline)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return {};
    // A local connect waits only while the listener's queue is full; the socket's send time-out
    // bounds that wait, after which the socket turns non-blocking like every other.
    UnixSocket socket(newSocket(0));
    if (!socket.isValid())
        return {};
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return {};
        // No time-out at all would be zero, so an endless deadline waits a day at most.
        const qint64 milliseconds = remaining < 0 ? 86400000 : std::max<qint64>(remaining, 1);
        const timeval timeout{time_t(milliseconds / 1000), suseconds_t(milliseconds % 1000 * 1000)};
        if (::setsockopt(socket.m_descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
            return {};
        if (::connect(socket.m_descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) ==
            0)
            break;
        // A connect interrupted by a signal is tried again, with the time-out worked out anew from
        // what remains.
        if (errno != EINTR)
            return {};
    }
    const int flags = ::fcntl(socket.m_descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(socket.m_descriptor, F_SETFL, flags | O_NONBLOCK) != 0)
        return {};
    return socket;
}

UnixSocket UnixSocket::accept() const
{
    for (;;) {
        // The peer's address is not wanted; EAGAIN, when no client waits, ends the loop with an
        // invalid socket.
        const int descriptor = ::accept4(m_descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0)
            return UnixSocket(descriptor);
        // A client that gave up while queued is skipped.
        if (errno != EINTR && errno != ECONNABORTED)
            return {};
    }
}

bool UnixSocket::peerIsThisUser() const
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the credentials the peer had when it connected, and they are compared with
    // this process's effective user.
    return ::getsockopt(m_descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

bool UnixSocket::send(const QByteArray& data, const QDeadlineTimer& deadline) const
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // A peer that has gone is an error here, not a SIGPIPE that ends the program.
        const ssize_t count =
            ::send(m_descriptor, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        // A send of 0 bytes fails, and so does any error but EINTR or EAGAIN; EAGAIN waits for
        // room until the deadline and then sends the rest.
        if (count > 0)
            sent += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && errno == EAGAIN && waitFor(m_descriptor, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

UnixSocket::Received UnixSocket::receive(QByteArray& buffer, qsizetype limit) const
{
    Received result = Received::Nothing;
    while (buffer.size() < limit) {
        char chunk[256];
        // At most 256 bytes a read, and never past the limit: with a limit of 1000 and 900 bytes
        // buffered, 100 are asked for.
        const size_t wanted = std::min(sizeof chunk, size_t(limit - buffer.size()));
        const ssize_t count = ::recv(m_descriptor, chunk, wanted, 0);
        if (count > 0) {
            buffer.append(chunk, count);
            result = Received::Data;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Nothing more can be read now: Data if this call appended anything, Nothing
            // otherwise.
            return result;
        } else {
            // A read of 0 bytes is the peer's close; bytes appended earlier in this call stay in
            // the buffer even so.
            return Received::End;
        }
    }
    // The limit was reached; a buffer already full gives Nothing without reading.
    return result;
}

bool UnixSocket::waitForReadable(const QDeadlineTimer& deadline) const
{
    return waitFor(m_descriptor, POLLIN, deadline);
}
