#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

// A program started in a process group of its own. Traced, it reports every process that it or
// any of its descendants starts (fork, vfork) and every program they execute; threads are not
// counted. Needs SIGCHLD blocked in the caller, which reads it through a signalfd.
class ProcessTree {
public:
    ProcessTree() = default;
    ~ProcessTree();
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

    // Empty on success, else why the program could not be started.
    std::string start(const std::vector<char*>& command, bool trace);
    pid_t pid() const { return m_pid; }

    // Handles every change of state waiting; false once the started program has ended.
    bool handleChildren();
    void resetCounts() { m_forks = m_execs = 0; }
    int forks() const { return m_forks; }
    int execs() const { return m_execs; }

    // Ends the program and everything it started, and waits for the program to end.
    void kill();

private:
    void handleStop(pid_t task, int status);

    pid_t m_pid = 0;
    bool m_traced = false;
    bool m_ended = false;
    std::set<pid_t> m_running; // traced tasks past their first stop
    int m_forks = 0;
    int m_execs = 0;
};

// utime + stime + cutime + cstime of a process in seconds: its own CPU and that of every child it
// has reaped (and their reaped children in turn). Negative when it cannot be read.
double cpuSeconds(pid_t pid);
