// Idle: the real program with its main window open for 30 s beside a bare Qt window, watched from
// outside at the same time: the CPU of the program and its children, and the processes started.
// Tracing the program to count its processes costs it CPU, so a second copy, untraced, gives the
// CPU figure; the bare window starts nothing, so one traced run gives both of its figures.

#include "Benchmarks.h"
#include "ChildRun.h"
#include "Figures.h"
#include "Sandbox.h"

#include <QJsonObject>

#include <cstdio>
#include <future>

namespace {

constexpr int idleSeconds = 30;

std::future<QJsonObject> watchIdle(const BenchContext& context, const QString& program,
                                   const Sandbox& sandbox, bool trace)
{
    QStringList arguments = {QStringLiteral("--settle"), QStringLiteral("2000"), QStringLiteral("--idle"),
                             QString::number(idleSeconds)};
    if (trace)
        arguments << QStringLiteral("--trace");
    arguments << QStringLiteral("--") << program;
    return std::async(std::launch::async, [&context, arguments, &sandbox] {
        return runForFigures(context.helper("vellodrin-bench-observe"), arguments,
                             sandbox.environment(QStringLiteral("xcb")), idleSeconds + 90);
    });
}

double cpuPercent(const QJsonObject& figures)
{
    return 100 * figures.value("cpuSeconds").toDouble() / figures.value("idleSeconds").toDouble();
}

QString perMinute(const QJsonObject& figures)
{
    const double minutes = figures.value("idleSeconds").toDouble() / 60;
    return QStringLiteral("%1 forks, %2 execs a minute")
        .arg(figures.value("forks").toDouble() / minutes, 0, 'f', 0)
        .arg(figures.value("execs").toDouble() / minutes, 0, 'f', 0);
}

} // namespace

void runIdleBenchmark(BenchContext& context)
{
    std::printf("Idle: the main window (twice) and a bare window open for %d s, side by side\n", idleSeconds);
    std::fflush(stdout);
    Sandbox cpuUser;
    Sandbox tracedUser;
    Sandbox bareUser;
    // The checklist's Mail item runs its check against a usable configuration; no server is needed.
    for (Sandbox* user : {&cpuUser, &tracedUser}) {
        if (!user->installProgramFiles(context.seeds.database(10)) || !user->writeMsmtpConfig(25))
            throw BenchmarkFailure{QStringLiteral("cannot prepare the program's folders")};
    }
    auto cpuRun = watchIdle(context, context.program, cpuUser, false);
    auto tracedRun = watchIdle(context, context.program, tracedUser, true);
    auto bareRun = watchIdle(context, context.helper("vellodrin-bench-bare-window"), bareUser, true);
    const QJsonObject program = cpuRun.get();
    const QJsonObject traced = tracedRun.get();
    const QJsonObject bare = bareRun.get();

    const double programCpu = cpuPercent(program);
    const double bareCpu = cpuPercent(bare);
    context.table.add(
        {QStringLiteral("Idle, main window open %1 s: CPU (program + children)").arg(idleSeconds),
         QStringLiteral("%1 % of a core").arg(programCpu, 0, 'f', 2),
         QStringLiteral("%1 %").arg(bareCpu, 0, 'f', 2),
         bareCpu > 0 ? times(programCpu / bareCpu) : QStringLiteral("—"),
         QStringLiteral("≤ 0.5 % (%1)").arg(programCpu <= 0.5 ? "met" : "missed")});
    const bool noChildren = traced.value("forks").toInt() == 0 && traced.value("execs").toInt() == 0;
    context.table.add({QStringLiteral("Idle, main window open %1 s: processes started").arg(idleSeconds),
                       perMinute(traced), perMinute(bare), QStringLiteral("—"),
                       QStringLiteral("none (%1)").arg(noChildren ? "met" : "missed")});
}
