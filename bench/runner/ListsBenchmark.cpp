// The lists: Add all in the main window, opening Preferences and Close (which rewrites the tables),
// in the program against the same work done the direct way, each in a process of its own, in turn;
// then the resident memory after the three.

#include "Benchmarks.h"
#include "ChildRun.h"
#include "Figures.h"
#include "Sandbox.h"

#include <QJsonObject>
#include <QLocale>

#include <cstdio>

namespace {

// Each action pairs the key read from both helpers' JSON figures with the label shown in its table
// row.
struct Action {
    const char* key;
    const char* name;
};

// This order fixes both the index into times below and the order in which the time rows are added.
const Action actions[] = {
    {"addAllMs", "Add all"}, {"preferencesMs", "Open Preferences"}, {"closeMs", "Close"}};

// The program helper gets the seed database's path as an argument, and runs in a fresh Sandbox
// that is discarded on return, so no round sees files left by another.
QJsonObject runProgram(const BenchContext& context, const QString& database)
{
    Sandbox user;
    return runForFigures(context.helper("vellodrin-bench-program"), {QStringLiteral("lists"), database},
                         user.environment(QStringLiteral("offscreen")), 300);
}

// Unlike the program, the floor is handed a copy of the database and the settings, installed in
// its own sandbox's support folder, before it starts.
QJsonObject runFloor(const BenchContext& context, const QString& database)
{
    Sandbox user;
    if (!user.installProgramFiles(database))
        throw BenchmarkFailure{QStringLiteral("cannot prepare the floor's files")};
    return runForFigures(context.helper("vellodrin-bench-lists-floor"),
                         {user.databasePath(), user.settingsPath()},
                         user.environment(QStringLiteral("offscreen")), 300);
}

} // namespace

void runListsBenchmark(BenchContext& context, bool timeRows, bool memoryRows)
{
    const int rounds = context.roundsOr(5);
    // With only memory rows wanted, only 50000 is run, since the memory row is added for that
    // count alone.
    const QList<int> counts = timeRows ? QList<int>{1000, 10000, 50000} : QList<int>{50000};
    for (const int recipients : counts) {
        std::printf("Lists with %d recipients: %d rounds of the program and the direct floor in turn\n",
                    recipients, rounds);
        const QString database = context.seeds.database(recipients);
        // These first two runs are not counted: their figures are dropped before the timed rounds
        // begin.
        runProgram(context, database);
        runFloor(context, database);
        // One pair of sample lists per action, indexed like actions.
        QList<Pairs> times(std::size(actions));
        Pairs memory;
        for (int round = 0; round < rounds; ++round) {
            const QJsonObject program = runProgram(context, database);
            const QJsonObject floor = runFloor(context, database);
            for (size_t a = 0; a < std::size(actions); ++a) {
                times[a].program << program.value(actions[a].key).toDouble();
                times[a].floor << floor.value(actions[a].key).toDouble();
            }
            memory.program << program.value("rssKiB").toDouble();
            memory.floor << floor.value("rssKiB").toDouble();
        }
        // The English locale groups digits, so 50000 is shown as "50,000".
        const QString count = QLocale(QLocale::English).toString(recipients);
        // Testing timeRows in the loop condition skips every time row when it is false.
        for (size_t a = 0; timeRows && a < std::size(actions); ++a) {
            const Pairs& pairs = times.at(a);
            // Only the 50,000 row carries a goal; a ratio of 1.25, for example, gives "≤ 1.3×
            // (met)".
            context.table.add({QStringLiteral("%1, %2 recipients").arg(actions[a].name, count),
                               milliseconds(pairs.programMedian()), milliseconds(pairs.floorMedian()),
                               ::times(pairs.ratio()),
                               recipients == 50000 ? ratioGoal(pairs.ratio(), 1.3) : noGoal()});
        }
        if (memoryRows && recipients == 50000)
            context.table.add(
                {QStringLiteral("Resident memory after Add all, Preferences, Close, %1 recipients")
                     .arg(count),
                 mebibytes(memory.programMedian()), mebibytes(memory.floorMedian()), ::times(memory.ratio()),
                 ratioGoal(memory.ratio(), 1.3)});
    }
}
