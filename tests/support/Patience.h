#pragma once

#include <chrono>

// How long a test waits for what it awaits (a signal, a file, a process, a window) before it fails.
// What takes milliseconds on a quiet machine can take seconds on one that runs twice as many busy
// processes as it has processors, under the sanitizers; a wait that ends early costs nothing.
constexpr std::chrono::seconds PatienceDuration(30);
// The same in milliseconds, as Qt's waits take it.
constexpr int Patience = int(std::chrono::milliseconds(PatienceDuration).count());
