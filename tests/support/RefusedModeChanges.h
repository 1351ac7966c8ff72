#pragma once

#include <QString>

// While one lives, every change of the mode of an entry in the folder fails with EPERM, as on a
// file system that keeps modes of its own (vfat and exFAT as desktops mount them). The test
// executable that uses it defines chmod, fchmod and fchmodat itself (RefusedCalls.cpp), and those come
// before the C library's for every caller, Qt included; they pass any other call on to the C library.
class RefusedModeChanges {
public:
    explicit RefusedModeChanges(const QString& folder);
    ~RefusedModeChanges();
    RefusedModeChanges(const RefusedModeChanges&) = delete;
    RefusedModeChanges& operator=(const RefusedModeChanges&) = delete;
};
