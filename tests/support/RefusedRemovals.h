#pragma once

#include <QString>

// While one lives, every removal of the entry, or of an entry in it, fails with EACCES, as in a folder
// the user may no longer change (tests run as root, for whom a read-only folder refuses nothing). The
// test executable that uses it defines unlink and unlinkat itself (RefusedCalls.cpp), as
// RefusedModeChanges does the mode changes.
class RefusedRemovals {
public:
    explicit RefusedRemovals(const QString& path);
    ~RefusedRemovals();
    RefusedRemovals(const RefusedRemovals&) = delete;
    RefusedRemovals& operator=(const RefusedRemovals&) = delete;
};
