/*
 * Runs a program in a forked child. An argument holding the placeholder gets the number of a
 * pipe's write end, and the constructor blocks until the program writes one line there. The
 * destructor sends SIGTERM and reaps the child.
 */
#include "tests/support/BackgroundProcess.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string readyPipe = "{fd}";

std::string readLine(int fd)
{
    std::string line;
    char c;
    ssize_t got;
    // Reads one byte at a time and retries on EINTR. It stops at a newline, at end of file or at
    // another error.
    while ((got = read(fd, &c, 1)) == 1 || (got < 0 && errno == EINTR)) {
        if (got == 1 && c == '\n')
            break;
        if (got == 1)
            line += c;
    }
    return line;
}

} // namespace

BackgroundProcess::BackgroundProcess(std::vector<std::string> arguments)
{
    int ready[2] = {-1, -1};
    for (std::string& argument : arguments) {
        const std::string::size_type at = argument.find(readyPipe);
        if (at == std::string::npos)
            continue;
        // One pipe serves every argument that names it. If the pipe cannot be made, the process
        // stays unstarted.
        if (ready[1] < 0 && pipe(ready) != 0)
            return;
        argument.replace(at, readyPipe.size(), std::to_string(ready[1]));
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The parent may already have gone between the fork and this line.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        if (ready[0] >= 0)
            close(ready[0]);
        execvp(argv.front(), argv.data());
        _exit(127);
    }
    if (ready[1] < 0)
        return;
    // Closing the parent's write end lets the read end reach end of file once the child exits
    // without writing a line.
    close(ready[1]);
    if (m_pid > 0)
        m_readyLine = readLine(ready[0]);
    close(ready[0]);
}

BackgroundProcess::~BackgroundProcess()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}
