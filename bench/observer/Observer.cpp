// Starts a program on the X display and watches it from outside: how long until its first
// top-level window is mapped, its resident memory once it has settled, and, over an idle spell,
// the CPU it and its children use and, traced, the processes they start. Prints one JSON line.
// Tracing stops the program at every process and thread it starts, which costs it some CPU: count
// processes and measure CPU in separate runs.
//
//   vellodrin-bench-observe [--settle MS] [--idle SECONDS [--trace]] -- PROGRAM [ARGUMENT ...]

#include "../common/ResidentMemory.h"
#include "ProcessTree.h"
#include "WindowWatch.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The program must map a top-level window within this span of its start, or the run fails.
constexpr auto mapTimeLimit = std::chrono::seconds(60);

// idleSeconds 0 means no idle spell; command ends with a null pointer that parse appends.
struct Options {
    int settleMilliseconds = 1000;
    int idleSeconds = 0;
    bool trace = false;
    std::vector<char*> command;
};

// Takes options up to "--" and the program after it. An unknown option, or one missing its value,
// rejects the whole line; atoi turns a non-number into 0. With "-- prog", command is {prog,
// nullptr}, size 2, so a size of 1 means no program was named.
bool parse(int argc, char* argv[], Options& options)
{
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc)
            options.settleMilliseconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            options.idleSeconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--trace") == 0)
            options.trace = true;
        else
            return false;
    }
    // The first ++i steps past "--". Without one, i is already argc, so nothing is taken and parse
    // fails.
    for (++i; i < argc; ++i)
        options.command.push_back(argv[i]);
    options.command.push_back(nullptr);
    // --trace without a positive --idle is rejected.
    return options.command.size() > 1 && (!options.trace || options.idleSeconds > 0);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "vellodrin-bench-observe: %s\n", message.c_str());
    return 1;
}

// Quotes and backslashes are escaped, and bytes below 0x20 are dropped rather than escaped.
std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            quoted += c;
    }
    return quoted + '"';
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    if (!parse(argc, argv, options))
        return fail("usage: vellodrin-bench-observe [--settle MS] [--idle SECONDS [--trace]] -- PROGRAM "
                    "[ARGUMENT ...]");

    WindowWatch watch;
    if (const std::string error = watch.connect(); !error.empty())
        return fail(error);

    // SIGCHLD is blocked before the child starts, so its ending only shows as a readable signalfd
    // that wakes poll.
    sigset_t childSignals;
    sigemptyset(&childSignals);
    sigaddset(&childSignals, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignals, nullptr);
    const int childEvents = signalfd(-1, &childSignals, SFD_NONBLOCK | SFD_CLOEXEC);

    ProcessTree tree;
    const bool idle = options.idleSeconds > 0;
    // Taken before the start, so the map time includes launching the program.
    const Clock::time_point started = Clock::now();
    if (const std::string error = tree.start(options.command, options.trace); !error.empty())
        return fail(error);

    enum class Phase { Mapping, Settling, Idling, Done } phase = Phase::Mapping;
    Clock::time_point deadline = started + mapTimeLimit;
    double mapMilliseconds = 0;
    double cpuAtStart = 0;
    double cpu = 0;
    while (phase != Phase::Done) {
        // A deadline already past gives a negative wait, which is clamped to 0 for poll.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd sources[] = {{watch.fd(), POLLIN, 0}, {childEvents, POLLIN, 0}};
        poll(sources, 2, int(std::max<long>(0, wait.count())));
        const Clock::time_point now = Clock::now();

        // The signal records are read only to clear the descriptor. The children are dealt with by
        // handleChildren.
        if (sources[1].revents & POLLIN) {
            signalfd_siginfo info;
            while (read(childEvents, &info, sizeof info) == sizeof info) {
            }
        }
        if (!tree.handleChildren())
            return fail("the program ended before its window was watched to the end");
        // The first mapped window records the map time and starts the settle deadline.
        if (phase == Phase::Mapping && watch.mappedWindowOf(tree.pid())) {
            mapMilliseconds = milliseconds(now - started);
            phase = Phase::Settling;
            deadline = now + std::chrono::milliseconds(options.settleMilliseconds);
            continue;
        }
        if (phase != Phase::Mapping)
            watch.mappedWindowOf(0);
        if (Clock::now() < deadline)
            continue;
        if (phase == Phase::Mapping)
            return fail("no window of the program was mapped within 60 s");
        // After settling, an idle run takes a CPU baseline and resets the fork and exec counts, so
        // only the idle spell is measured.
        if (phase == Phase::Settling && idle) {
            cpuAtStart = cpuSeconds(tree.pid());
            tree.resetCounts();
            phase = Phase::Idling;
            deadline = Clock::now() + std::chrono::seconds(options.idleSeconds);
            continue;
        }
        if (phase == Phase::Idling)
            cpu = cpuSeconds(tree.pid()) - cpuAtStart;
        // A settle without an idle spell ends here.
        phase = Phase::Done;
    }

    // Read after settling (and idling), before the program is killed.
    const long rss = residentKiB(tree.pid());
    const int forks = tree.forks();
    const int execs = tree.execs();
    tree.kill();
    std::printf("{\"mapMs\": %.3f, \"title\": %s, \"rssKiB\": %ld", mapMilliseconds,
                jsonString(watch.title()).c_str(), rss);
    // The idle and trace fields appear only when they were asked for.
    if (idle)
        std::printf(", \"idleSeconds\": %d, \"cpuSeconds\": %.3f", options.idleSeconds, cpu);
    if (options.trace)
        std::printf(", \"forks\": %d, \"execs\": %d", forks, execs);
    std::printf("}\n");
    return 0;
}
