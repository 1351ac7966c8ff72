/*
 * A detached thread sleeps until the deadline, then calls _Exit, which skips every cleanup.
 */
#include "platform/core/ProcessDeadline.h"

#include <cstdlib>
#include <thread>

void endProcessAt(std::chrono::steady_clock::time_point deadline, int code)
{
    std::thread([deadline, code] {
        std::this_thread::sleep_until(deadline);
        std::_Exit(code);
    }).detach();
}
