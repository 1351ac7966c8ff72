#include "platform/core/TerminationSignal.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Written by the handler, read by the event loop.
int g_sockets[2] = {-1, -1};
// What SIGTERM did before, given back when the instance goes: a caller may have had its own use for it.
struct sigaction g_replaced {};

extern "C" void onTerminationSignal(int)
{
    // Only what is safe in a signal handler: one write, and errno as it was.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
    errno = savedErrno;
}

void closeSockets()
{
    // The handler no longer writes to a descriptor that may soon be another file's.
    const int sockets[2] = {g_sockets[0], g_sockets[1]};
    g_sockets[0] = g_sockets[1] = -1;
    ::close(sockets[0]);
    ::close(sockets[1]);
}

void warn(const char* what, int error)
{
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                                         QString::fromLocal8Bit(std::strerror(error)));
}

constexpr char LeftToEndAtOnce[] = "SIGTERM is left to end the program at once";
} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent)
{
    if (g_sockets[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_sockets) != 0) {
        warn(LeftToEndAtOnce, errno);
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A script being waited for must not see its read or wait fail with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_replaced) != 0) {
        const int error = errno;
        closeSockets();
        warn(LeftToEndAtOnce, error);
        return;
    }
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::readSignal);
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    if (::sigaction(SIGTERM, &g_replaced, nullptr) != 0)
        warn("SIGTERM could not be given back what it did before, and is ignored from now", errno);
    delete m_notifier;
    closeSockets();
}

void TerminationSignal::readSignal()
{
    // Several signals before the event loop came round are one request.
    char bytes[16];
    while (::read(g_sockets[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
}
