// The send's record: written whole when a send starts, then a line added before each message, in the
// program (SendRecord) against the same bytes written straight to a file in the same folder, in turn.

#include "Benchmarks.h"
#include "ChildRun.h"
#include "Figures.h"

#include "app/core/SendRecord.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Lines added per round: enough to time one well, far fewer than a long list has.
constexpr int linesTimed = 1000;
const QString document = QStringLiteral("/home/ann/Documents/Quarterly report.rtf");

double millisecondsSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Figures {
    double startMs = 0;
    double lineUs = 0;
};

Figures timeProgram(const QString& folder, const QStringList& recipients)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    SendRecord record{FolderItem(folder), document, recipients};
    figures.startMs = millisecondsSince(clock);
    if (record.unkeptFrom())
        throw BenchmarkFailure{QStringLiteral("the record could not be written: ") + record.problem()};
    clock.restart();
    for (int i = 0; i < linesTimed; ++i)
        record.sending(i);
    figures.lineUs = millisecondsSince(clock) * 1000 / linesTimed;
    if (!record.finish())
        throw BenchmarkFailure{QStringLiteral("the record could not be removed: ") + record.problem()};
    return figures;
}

// The same text made from the same list, written with one call to a file that is simply created, and
// the same lines made and written with one call each.
Figures timeFloor(const QString& folder, const QStringList& recipients)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/floor.txt"));
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    QByteArray text = "document\t" + document.toUtf8() + '\n';
    for (const QString& recipient : recipients)
        text += "to\t" + recipient.toUtf8() + '\n';
    text += "begin\n";
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0 || ::write(file, text.constData(), size_t(text.size())) != text.size())
        throw BenchmarkFailure{QStringLiteral("the floor could not write its file")};
    figures.startMs = millisecondsSince(clock);
    clock.restart();
    for (int i = 0; i < linesTimed; ++i) {
        const QByteArray line = "sending\t" + QByteArray::number(i) + '\n';
        if (::write(file, line.constData(), size_t(line.size())) != line.size())
            throw BenchmarkFailure{QStringLiteral("the floor could not write a line")};
    }
    figures.lineUs = millisecondsSince(clock) * 1000 / linesTimed;
    ::close(file);
    ::unlink(path.constData());
    return figures;
}

QString microseconds(double value)
{
    return QStringLiteral("%1 µs").arg(value, 0, 'f', 2);
}

} // namespace

void runRecordBenchmark(BenchContext& context)
{
    const int rounds = context.roundsOr(21);
    for (const int count : {200, 50000}) {
        std::printf("The send's record with %d recipients: %d rounds of the program and the floor in turn\n",
                    count, rounds);
        QStringList recipients;
        for (int i = 0; i < count; ++i)
            recipients << QStringLiteral("recipient%1@example.org").arg(i);
        QTemporaryDir folder;
        Pairs start;
        Pairs line;
        for (int round = 0; round < rounds; ++round) {
            const Figures program = timeProgram(folder.path(), recipients);
            const Figures floor = timeFloor(folder.path(), recipients);
            start.program << program.startMs;
            start.floor << floor.startMs;
            line.program << program.lineUs;
            line.floor << floor.lineUs;
        }
        const QString counted = QLocale(QLocale::English).toString(count);
        context.table.add(
            {QStringLiteral("The send's record written at its start, %1 recipients").arg(counted),
             milliseconds(start.programMedian()), milliseconds(start.floorMedian()), times(start.ratio()),
             noGoal()});
        context.table.add({QStringLiteral("The send's record, a line a message, %1 recipients").arg(counted),
                           microseconds(line.programMedian()), microseconds(line.floorMedian()),
                           times(line.ratio()), noGoal()});
    }
}
