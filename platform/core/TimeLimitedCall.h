#pragma once

#include <chrono>
#include <functional>

// Runs the call on a thread of its own and waits for it only up to the limit: for a step that must not
// hold up the end of the program, such as a write to a file system that may stall. A call still
// running then is left to finish, or never to return, by itself, and the process may end around it:
// it works on copies of what it needs and touches nothing else. True when it returned in time.
bool callWithin(std::chrono::milliseconds limit, std::function<void()> call);
