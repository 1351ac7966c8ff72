#pragma once

#include <chrono>

// Ends the process with the code at that moment, unless it has ended by then, whatever its threads
// are doing (closing a file on a file system that stalls, say): for the last steps of a program that
// must end in time. Nothing more runs then, no destructor and no handler registered with atexit.
void endProcessAt(std::chrono::steady_clock::time_point deadline, int code);
