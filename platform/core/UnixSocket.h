#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// A Unix-domain stream socket, closed with the object. Every descriptor it makes is close-on-exec,
// so programs started later do not keep a connection or the listening socket alive, and
// non-blocking, so that a silent peer never holds up the event loop; a call interrupted by a signal
// is repeated.
class UnixSocket {
public:
    UnixSocket() = default;
    ~UnixSocket();
    UnixSocket(UnixSocket&& other) noexcept;
    UnixSocket& operator=(UnixSocket&& other) noexcept;
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

    bool isValid() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

    // Listens at `path`, replacing any file there, the socket file open to this user only. An invalid
    // socket when it cannot, with the reason in `failure`.
    static UnixSocket listen(const QString& path, QString* failure);
    // Connects to whoever listens at `path`; an invalid socket when no connection is made in time.
    static UnixSocket connect(const QString& path, const QDeadlineTimer& deadline);

    // The next connection waiting on a listening socket; an invalid socket when none waits.
    UnixSocket accept() const;
    // Whether the process at the other end runs as this process's user.
    bool peerIsThisUser() const;

    // Sends all of `data`; false when the peer has gone or did not take it in time.
    bool send(const QByteArray& data, const QDeadlineTimer& deadline) const;
    enum class Received { Data, Nothing, End };
    // Appends to `buffer` what has arrived, at most `limit` bytes in all: Data when anything did,
    // Nothing when the peer has sent nothing more yet, End when it closed its side or failed.
    Received receive(QByteArray& buffer, qsizetype limit) const;
    // Waits until something arrives or the peer closes; false when the deadline passes first.
    bool waitForReadable(const QDeadlineTimer& deadline) const;

private:
    explicit UnixSocket(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};
