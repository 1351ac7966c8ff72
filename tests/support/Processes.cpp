/*
 * Lists processes by reading /proc. living walks the numeric entries, reads each one's stat line
 * and keeps those that are not zombies and that pass the given test. The test matches either one
 * whole command-line argument or the parent pid taken from stat.
 */
#include "tests/support/Processes.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray read(pid_t pid, const char* entry)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields after the command name, which may itself hold blanks and parentheses: state, parent...
QList<QByteArray> statusFields(pid_t pid)
{
    const QByteArray stat = read(pid, "stat");
    const qsizetype end = stat.lastIndexOf(')');
    // The stat line is "pid (name) state parent ..."; after the last ')' come a blank and the
    // state, so mid(end + 2) makes field 0 the state and field 1 the parent.
    return end < 0 ? QList<QByteArray>() : stat.mid(end + 2).split(' ');
}

template <typename Test> QList<pid_t> living(Test test)
{
    QList<pid_t> found;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (!number)
            continue;
        const QList<QByteArray> fields = statusFields(pid);
        // A process gone between listing and reading gives an empty stat and is skipped; at least
        // two fields are needed for the parent check.
        if (fields.size() > 1 && fields.at(0) != "Z" && test(pid, fields))
            found << pid;
    }
    return found;
}

} // namespace

QList<pid_t> Processes::withArgument(const QString& argument)
{
    const QByteArray wanted = QFile::encodeName(argument);
    return living(
        [&wanted](pid_t pid, const QList<QByteArray>&) { return commandLine(pid).contains(wanted); });
}

QList<pid_t> Processes::childrenOf(pid_t parent)
{
    return living(
        [parent](pid_t, const QList<QByteArray>& fields) { return fields.at(1).toInt() == parent; });
}

QList<QByteArray> Processes::commandLine(pid_t pid)
{
    QByteArray line = read(pid, "cmdline");
    // cmdline ends each argument with a NUL: "sh\0-c\0" gives sh and -c once the last NUL is
    // dropped.
    if (line.endsWith('\0'))
        line.chop(1);
    return line.isEmpty() ? QList<QByteArray>() : line.split('\0');
}
