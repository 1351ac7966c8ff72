/*
 * Runs the call on a detached thread, then waits on a condition variable until that thread sets
 * the returned flag or the limit passes.
 */
#include "platform/core/TimeLimitedCall.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Shared with the thread, which may outlive the caller.
struct Outcome {
    std::mutex mutex;
    std::condition_variable ended;
    bool returned = false;
};
} // namespace

bool callWithin(std::chrono::milliseconds limit, std::function<void()> call)
{
    const auto outcome = std::make_shared<Outcome>();
    // The thread holds its own shared_ptr copy, so the Outcome outlives a callWithin that has
    // already returned.
    std::thread([outcome, call = std::move(call)] {
        call();
        const std::lock_guard lock(outcome->mutex);
        outcome->returned = true;
        outcome->ended.notify_one();
    }).detach();
    std::unique_lock lock(outcome->mutex);
    return outcome->ended.wait_for(lock, limit, [&outcome] { return outcome->returned; });
}
