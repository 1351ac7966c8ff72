#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs a call that may wait on a file system (a look at a file, say) on a thread shared by every such
// call, one after the other, and hands its result back on this object's thread through the event
// loop: a file system that stalls (a network home that hangs) holds up that thread, never the one
// that asked. One call at a time per object, so a stalled file system piles no calls up; an object
// that goes before its answer gets none. The thread is never waited for, and the process ends around
// a call that never returns: a call works on copies of what it needs, and touches nothing else.
class BackgroundFileCall : public QObject {
    Q_OBJECT
public:
    explicit BackgroundFileCall(QObject* parent = nullptr);
    ~BackgroundFileCall() override;
    BackgroundFileCall(const BackgroundFileCall&) = delete;
    BackgroundFileCall& operator=(const BackgroundFileCall&) = delete;

    // From start() until the call has ended, and its result, if any, has been handed back.
    bool isRunning() const;

    // Runs `call` on the file thread, then `done` with its result on this object's thread, unless this
    // object has gone by then. A call that gives no value (an empty std::optional) has nothing to tell:
    // it ends without waking this object's thread, so that a look that finds nothing new costs the
    // asker nothing. False, with nothing run, while a call is under way.
    template <typename Call, typename Done> bool start(Call call, Done done)
    {
        using Result = typename std::invoke_result_t<Call>::value_type;
        auto result = std::make_shared<std::optional<Result>>();
        return startCall(
            [call = std::move(call), result] {
                *result = call();
                return result->has_value();
            },
            [done = std::move(done), result] { done(std::move(**result)); });
    }

    // The calls of every object that have yet to be handed back, or dropped with their object: none
    // once the file systems have answered everything asked of them.
    static int callsUnderWay();

private:
    struct Link;
    // `call` tells whether it has a result to hand back.
    bool startCall(std::function<bool()> call, std::function<void()> done);
    void handBack();

    std::shared_ptr<Link> m_link;
    std::function<void()> m_done;
};
