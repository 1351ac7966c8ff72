/*
 * Runs the key derivation in a process of its own, joined to this one by a Unix socket pair. The
 * helper gets the hex salt, iteration count and key length as arguments, with one socket end as
 * both its standard input and output. This side sends the password, shuts its sending half, then
 * reads the answer against one deadline. On any failure the helper is killed; either way it is
 * reaped, and only a clean exit with exactly `length` bytes yields a key.
 */
#include "platform/core/KeyDerivation.h"

#include "platform/core/ApplicationPackage.h"

#include <QFile>

#include <openssl/crypto.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

bool sendAll(int socket, const QByteArray& data)
{
    for (qsizetype sent = 0; sent < data.size();) {
        // MSG_NOSIGNAL turns a send to a helper that has already gone into an error instead of a
        // SIGPIPE that would end this process.
        const ssize_t n = send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Reads until the other end closes, into `data` (one byte more than a whole key shows a wrong
// answer); false on an error or once `deadline` passes.
bool receiveAll(int socket, QByteArray& data, qsizetype length, Clock::time_point deadline)
{
    // One byte of room past the key: a full buffer means the helper said too much, and the
    // caller's size check refuses it.
    data.resize(length + 1);
    qsizetype received = 0;
    for (;;) {
        // Recomputed each pass and rounded up, so 0.3 ms left still polls for 1 ms instead of
        // returning at once.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{socket, POLLIN, 0};
        const int polled = poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        // Zero is poll's timeout.
        if (polled <= 0)
            return false;
        const ssize_t n = recv(socket, data.data() + received, size_t(data.size() - received), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // End of stream or a full buffer ends the read; the array is cut to what came, such as 32
        // of 33 bytes for a 32-byte key.
        if (n == 0 || (received += n) == data.size()) {
            data.truncate(received);
            return true;
        }
    }
}

pid_t spawnHelper(const QByteArray& helper, const QByteArray& salt, int iterations, int length, int socket)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    // Both standard input and output become the one socket end, and every descriptor above
    // standard error is closed in the child.
    posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, socket, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Hex keeps any salt bytes intact as an argument; the password is never among them.
    QByteArray arguments[] = {helper, salt.toHex(), QByteArray::number(iterations),
                              QByteArray::number(length)};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                    nullptr};
    // The helper starts with an empty environment.
    char* environment[] = {nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, helper.constData(), &actions, nullptr, argv, environment) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool exitedCleanly(pid_t pid)
{
    int status = 0;
    // Waits through signal interruptions so the child is reaped; any other error counts as
    // failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

namespace KeyDerivation {

std::optional<QByteArray> helperProgram()
{
    const auto file = ApplicationPackage::moduleFile(QStringLiteral(KEY_HELPER));
    if (!file || !file->exists())
        return std::nullopt;
    return QFile::encodeName(file->absolutePath());
}

std::optional<QByteArray> pbkdf2HmacSha1InHelper(const QByteArray& helper, const QByteArray& password,
                                                 const QByteArray& salt, int iterations, int length,
                                                 std::chrono::milliseconds limit)
{
    if (helper.isEmpty() || iterations < 1 || length < 1)
        return std::nullopt;
    // Fixed before the spawn, so the helper's start-up counts against `limit`.
    const Clock::time_point deadline = Clock::now() + limit;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::nullopt;
    const pid_t pid = spawnHelper(helper, salt, iterations, length, ends[1]);
    // The child has its own copy; closing ours lets the socket show end of stream once the helper
    // exits.
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return std::nullopt;
    }
    QByteArray key;
    const bool answered = sendAll(ends[0], password) && shutdown(ends[0], SHUT_WR) == 0 &&
                          receiveAll(ends[0], key, length, deadline);
    // Killed so the wait below cannot hang on a helper still deriving.
    if (!answered)
        kill(pid, SIGKILL);
    close(ends[0]);
    // Reaped after a kill too; a nonzero exit or an answer of the wrong length gives nothing.
    const bool whole = exitedCleanly(pid) && answered && key.size() == length;
    if (!whole) {
        // Whatever part of the key arrived is wiped before the array goes.
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return std::nullopt;
    }
    return key;
}

} // namespace KeyDerivation
