/*
 * Starts a command as a child in a process group of its own, optionally under ptrace so that the
 * kernel attaches every task it forks, vforks or clones and stops it at each exec. start must run
 * first; the caller then calls handleChildren whenever children change state, which reaps every
 * waiting status and passes stops to handleStop, where fork, vfork and exec events are counted and
 * each task is resumed. m_running, filled by start and handleStop, is what kill uses to reach
 * tasks beyond the group. cpuSeconds reads a process's CPU ticks from /proc.
 */
#include "ProcessTree.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

ProcessTree::~ProcessTree()
{
    // Ends the program and its descendants with the object; kill returns at once when nothing was
    // started or it has already ended.
    kill();
}

std::string ProcessTree::start(const std::vector<char*>& command, bool trace)
{
    m_traced = trace;
    m_pid = fork();
    if (m_pid < 0)
        return std::string("fork: ") + std::strerror(errno);
    if (m_pid == 0) {
        // The parent makes the same call after fork, so the group exists whichever side runs
        // first.
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        // The caller blocks SIGCHLD and a blocked mask survives exec, so the program would
        // otherwise start with it blocked.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (trace) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            // Waits here until the parent has set the trace options, so the exec that follows is
            // already reported as an event.
            raise(SIGSTOP);
        }
        execvp(command[0], command.data());
        _exit(127);
    }
    setpgid(m_pid, m_pid);
    if (!trace)
        return {};

    int status = 0;
    // The first stop must be the child's own SIGSTOP; __WALL also reports tasks made by clone.
    if (waitpid(m_pid, &status, __WALL) != m_pid || !WIFSTOPPED(status))
        return "the program did not stop for tracing";
    const long options = PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC |
                         PTRACE_O_EXITKILL;
    if (ptrace(PTRACE_SETOPTIONS, m_pid, nullptr, reinterpret_cast<void*>(options)) != 0)
        return std::string("cannot trace the program: ") + std::strerror(errno);
    // Marks the program as past its first stop, so a later SIGSTOP of its own is delivered to it.
    m_running.insert(m_pid);
    ptrace(PTRACE_CONT, m_pid, nullptr, nullptr);
    return {};
}

bool ProcessTree::handleChildren()
{
    int status = 0;
    pid_t task;
    // WNOHANG drains every waiting change without blocking, since one SIGCHLD can stand for
    // several.
    while ((task = waitpid(-1, &status, __WALL | WNOHANG)) > 0) {
        if (WIFSTOPPED(status)) {
            handleStop(task, status);
            continue;
        }
        m_running.erase(task);
        if (task == m_pid)
            m_ended = true;
    }
    return !m_ended;
}

void ProcessTree::handleStop(pid_t task, int status)
{
    const int signal = WSTOPSIG(status);
    // For an event stop the kernel puts the PTRACE_EVENT value above the signal byte, so shifting
    // by 16 gives it; plain signal stops give 0.
    const int event = status >> 16;
    int deliver = 0;
    // Event stops are not signals, so nothing is delivered; clone events are neither counted nor
    // delivered.
    if (signal == SIGTRAP && event != 0) {
        if (event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK)
            ++m_forks;
        else if (event == PTRACE_EVENT_EXEC)
            ++m_execs;
    } else if (signal == SIGSTOP && !m_running.count(task)) {
        // A task the kernel attached for us starts with this stop; it is no signal of the program's.
    } else {
        deliver = signal;
    }
    m_running.insert(task);
    ptrace(PTRACE_CONT, task, nullptr, reinterpret_cast<void*>(long(deliver)));
}

void ProcessTree::kill()
{
    if (m_pid <= 0 || m_ended)
        return;
    ::kill(-m_pid, SIGKILL);
    for (pid_t task : m_running)
        ::kill(task, SIGKILL);
    int status = 0;
    pid_t task;
    // Reaps until the started process reports its end; its stops are passed over.
    while (!m_ended && (task = waitpid(-1, &status, __WALL)) > 0) {
        if (task == m_pid && !WIFSTOPPED(status))
            m_ended = true;
    }
    // Also set when waitpid fails, so a second call returns at once.
    m_ended = true;
}

double cpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return -1;
    // The command name may hold blanks and parentheses; the fields follow its last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Counting starts at 3 because the text after ") " is field 3; fields 14 to 17 are utime,
    // stime, cutime and cstime in clock ticks, e.g. 250 ticks at 100 a second give 2.5 s.
    for (int number = 3; number <= 17 && fields >> field; ++number) {
        if (number >= 14)
            ticks += std::stod(field);
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}
