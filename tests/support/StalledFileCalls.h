#pragma once

#include <QString>

// While one lives, every look at the entry at the path or at an entry in it (stat, lstat, fstatat,
// statx, access, readlink, realpath) and every opening of one (open, opendir), from any thread, waits
// until the test releases them, as on a network file system that hangs; or, asked for, only every
// rename onto such an entry (rename, renameat, renameat2), as on one that hangs just as a saved file
// takes the old one's place. The test executable that uses it defines those functions itself
// (StalledCalls.cpp), ahead of the C library's for every caller, Qt included; they pass every other
// call straight on. A thread of the test that makes such a call waits too: a step that could, runs
// under a Watchdog.
class StalledFileCalls {
public:
    enum class Calls { LooksAndOpenings, Renames };

    explicit StalledFileCalls(const QString& path, Calls calls = Calls::LooksAndOpenings);
    // Releases them.
    ~StalledFileCalls();
    StalledFileCalls(const StalledFileCalls&) = delete;
    StalledFileCalls& operator=(const StalledFileCalls&) = delete;

    // Lets the waiting calls, and every later one, go on.
    void release();
    // How many calls wait now.
    static int waiting();
};
