#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// A program the tests run beside them (an X server, a window manager, a bus), ended with this
// object, and with the test's own process if that is killed first (at ctest's time limit, say).
class BackgroundProcess {
public:
    // An argument "{fd}" (or one that holds it) names a pipe to the program, on which it writes a line
    // once it is ready (Xvfb's -displayfd, dbus-daemon's --print-address); the constructor returns
    // when that line has come or the program has ended. Without one, it returns once started.
    explicit BackgroundProcess(std::vector<std::string> arguments);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool isStarted() const { return m_pid > 0; }
    // The line written on the "{fd}" pipe, without its line end; empty if none came.
    const std::string& readyLine() const { return m_readyLine; }

private:
    pid_t m_pid = -1;
    std::string m_readyLine;
};
