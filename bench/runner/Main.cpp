// Runs the benchmarks and prints the closing table: each figure of the program beside its floor
// measured in the same run, medians of runs taken in turn.
//
//   vellodrin-bench [idle] [send] [startup] [lists] [memory] [record] [--rounds N]
//
// Without names it runs them all. --rounds sets how many program/floor pairs the start-up, list, send
// and record benchmarks take (their defaults: 21, 5, 1 and 21).

#include "Benchmarks.h"
#include "ChildRun.h"
#include "XDisplay.h"
#include "tests/support/SessionBus.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSet>

#include <cstdio>
#include <memory>

namespace {

const QStringList benchmarkNames = {"idle", "send", "startup", "lists", "memory", "record"};

int usage()
{
    std::fprintf(stderr,
                 "usage: vellodrin-bench [idle] [send] [startup] [lists] [memory] [record] [--rounds N]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QSet<QString> chosen;
    BenchContext context;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--rounds") && i + 1 < arguments.size())
            context.rounds = arguments.at(++i).toInt();
        else if (benchmarkNames.contains(arguments.at(i)))
            chosen.insert(arguments.at(i));
        else
            return usage();
    }
    if (chosen.isEmpty())
        chosen = QSet<QString>(benchmarkNames.begin(), benchmarkNames.end());
    context.program = QStringLiteral(PACKAGE_DIR "/bin/vellodrin");
    context.helperDir = QCoreApplication::applicationDirPath();

    QElapsedTimer clock;
    clock.start();
    try {
        // Every program and floor runs where a session bus is already running, as on a desktop: none
        // starts a bus of its own, which would be timed with it and outlive it.
        const SessionBus bus;
        if (!bus.isReady())
            throw BenchmarkFailure{QStringLiteral("cannot start a session bus (dbus-daemon)")};
        std::unique_ptr<XDisplay> display;
        if (chosen.contains("idle") || chosen.contains("startup") || chosen.contains("memory")) {
            display = std::make_unique<XDisplay>();
            if (const QString error = display->start(); !error.isEmpty())
                throw BenchmarkFailure{error};
        }
        if (chosen.contains("idle"))
            runIdleBenchmark(context);
        if (chosen.contains("send"))
            runSendBenchmark(context);
        if (chosen.contains("startup") || chosen.contains("memory"))
            runStartupBenchmark(context, chosen.contains("startup"), chosen.contains("memory"));
        if (chosen.contains("lists") || chosen.contains("memory"))
            runListsBenchmark(context, chosen.contains("lists"), chosen.contains("memory"));
        if (chosen.contains("record"))
            runRecordBenchmark(context);
    } catch (const BenchmarkFailure& failure) {
        std::fprintf(stderr, "vellodrin-bench: %s\n", qPrintable(failure.message));
        return 1;
    }

    std::printf("\nMeasured on this machine on %s in %.0f s (medians of interleaved runs; ratio = median of "
                "program/floor pair by pair):\n\n%s",
                qPrintable(QDate::currentDate().toString(Qt::ISODate)), double(clock.elapsed()) / 1000,
                qPrintable(context.table.text()));
    return 0;
}
