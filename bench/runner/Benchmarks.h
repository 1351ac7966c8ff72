#pragma once

#include "Documents.h"
#include "Seeds.h"
#include "Table.h"

#include <QString>

// What every benchmark needs: where the program and the helpers are, the shared made-up data, how
// many interleaved rounds to run (0: each benchmark's own default) and the table to add rows to.
struct BenchContext {
    QString program;   // <package>/bin/vellodrin
    QString helperDir; // the benchmark executables
    int rounds = 0;
    Seeds seeds;
    Documents documents;
    Table table;

    QString helper(const char* name) const { return helperDir + QLatin1Char('/') + QLatin1String(name); }
    int roundsOr(int fallback) const { return rounds > 0 ? rounds : fallback; }
};

// Each adds its rows to the table; a failure throws BenchmarkFailure. Those marked X need the
// benchmarks' X display running.
void runIdleBenchmark(BenchContext& context);                                    // X
void runStartupBenchmark(BenchContext& context, bool timeRows, bool memoryRows); // X
void runSendBenchmark(BenchContext& context);
void runListsBenchmark(BenchContext& context, bool timeRows, bool memoryRows);
void runRecordBenchmark(BenchContext& context);
