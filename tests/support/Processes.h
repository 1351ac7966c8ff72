#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// The machine's running processes as /proc shows them, for tests that must know whether something
// was started, or still waits, at a given moment rather than after some time.
namespace Processes {

// Processes, zombies aside, whose command line has this argument (a script's path, say).
QList<pid_t> withArgument(const QString& argument);
// Processes, zombies aside, whose parent is this one.
QList<pid_t> childrenOf(pid_t parent);
// The process's program and arguments; empty once it is gone.
QList<QByteArray> commandLine(pid_t pid);

} // namespace Processes
