#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

// The resident set of a process in KiB ("VmRSS" of /proc/<pid>/status), -1 when it cannot be read.
inline long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}
