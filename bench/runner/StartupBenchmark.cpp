// Start-up: from starting the real program to its main window mapped on the X display, watched from
// outside, against a bare Qt window; then the resident memory of each once it has settled.

#include "Benchmarks.h"
#include "ChildRun.h"
#include "Figures.h"
#include "Sandbox.h"

#include <QJsonObject>

#include <cstdio>

namespace {

struct Start {
    double mapMilliseconds;
    double residentKiB;
};

Start watchStart(const BenchContext& context, const QString& program, const QString& database)
{
    Sandbox user;
    if (!database.isEmpty() && !user.installProgramFiles(database))
        throw BenchmarkFailure{QStringLiteral("cannot prepare the program's folders")};
    const QJsonObject figures =
        runForFigures(context.helper("vellodrin-bench-observe"),
                      {QStringLiteral("--settle"), QStringLiteral("700"), QStringLiteral("--"), program},
                      user.environment(QStringLiteral("xcb")), 90);
    // A message box mapped first would be timed instead of the main window.
    if (!database.isEmpty() && figures.value("title").toString() != QLatin1String("Vellodrin"))
        throw BenchmarkFailure{QStringLiteral("the first window shown was \"%1\", not the main window")
                                   .arg(figures.value("title").toString())};
    return {figures.value("mapMs").toDouble(), figures.value("rssKiB").toDouble()};
}

} // namespace

void runStartupBenchmark(BenchContext& context, bool timeRows, bool memoryRows)
{
    // A start takes tens of milliseconds on a shared machine, where one start in a few is slowed by
    // what else runs: enough pairs that the medians hold still from run to run.
    const int rounds = context.roundsOr(21);
    const QString bare = context.helper("vellodrin-bench-bare-window");
    for (const int recipients : {10, 50000}) {
        std::printf("Start-up with %d recipients: %d rounds of the program and a bare window in turn\n",
                    recipients, rounds);
        const QString database = context.seeds.database(recipients);
        // Not counted: the first start of each reads its files from disk.
        watchStart(context, context.program, database);
        watchStart(context, bare, QString());
        Pairs time;
        Pairs memory;
        for (int round = 0; round < rounds; ++round) {
            const Start program = watchStart(context, context.program, database);
            const Start floor = watchStart(context, bare, QString());
            time.program << program.mapMilliseconds;
            time.floor << floor.mapMilliseconds;
            memory.program << program.residentKiB;
            memory.floor << floor.residentKiB;
        }
        const QString count = QLocale(QLocale::English).toString(recipients);
        if (timeRows)
            context.table.add({QStringLiteral("Start to main window mapped, %1 recipients").arg(count),
                               milliseconds(time.programMedian()), milliseconds(time.floorMedian()),
                               times(time.ratio()), ratioGoal(time.ratio(), recipients == 10 ? 2.5 : 3)});
        if (memoryRows)
            context.table.add({QStringLiteral("Resident memory after start, %1 recipients").arg(count),
                               mebibytes(memory.programMedian()), mebibytes(memory.floorMedian()),
                               times(memory.ratio()),
                               recipients == 10 ? ratioGoal(memory.ratio(), 1.6) : noGoal()});
    }
}
