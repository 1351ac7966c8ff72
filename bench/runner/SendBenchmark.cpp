// Send: the program's send loop (the real Send button, the real scripts and msmtp) against two floors,
// each piping a message prepared once to msmtp for every recipient: msmtp alone, and msmtp after a
// start of the send script's interpreter, which the program cannot do without since it runs the
// script once a recipient. All three send to the same loopback SMTP server, in turn.

#include "../common/ProgramFiles.h"
#include "Benchmarks.h"
#include "ChildRun.h"
#include "Figures.h"
#include "Sandbox.h"
#include "tests/support/SmtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace {

struct Case {
    const char* label;
    qint64 bytes;
    int recipients;
    bool folder;
    double goal;
    // Against the floor with the interpreter's start, else against msmtp alone.
    bool goalWithInterpreter;
};

// A small message costs little more than the interpreter's start, so its goal is set against the
// floor that starts it; a large one's cost is msmtp's, and the interpreter's start is lost in it.
const Case cases[] = {
    {"10 KB", 10 * 1024, 200, false, 1.1, true},
    {"10 KB", 10 * 1024, 200, true, 1.1, true},
    {"5 MB", 5 * 1024 * 1024, 20, false, 1.15, false},
    {"5 MB", 5 * 1024 * 1024, 20, true, 1.15, false},
};

void emptyMailbox(const QString& mailbox)
{
    QDir received(mailbox + QStringLiteral("/new"));
    for (const QString& name : received.entryList(QDir::Files))
        received.remove(name);
}

int receivedCount(const QString& mailbox)
{
    return int(QDir(mailbox + QStringLiteral("/new")).entryList(QDir::Files).size());
}

// Runs a program to its end, with this file, if any, on its standard input; true when it exits with 0.
bool runToEnd(const QList<QByteArray>& command, const QByteArray& input, char* const environment[])
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!input.isEmpty())
        posix_spawn_file_actions_addopen(&files, 0, input.constData(), O_RDONLY, 0);
    QList<char*> arguments;
    for (const QByteArray& argument : command)
        arguments << const_cast<char*>(argument.constData());
    arguments << nullptr;
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, arguments.first(), &files, nullptr, arguments.data(), environment);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The send script's interpreter started as its "#!" line starts it (the program, and the one argument
// that Linux passes on, if any), to run nothing.
QList<QByteArray> sendScriptInterpreter()
{
    QFile script(QStringLiteral(PACKAGE_DIR "/Resources/Scripts/177-OutgoingMail4"));
    const QByteArray line = script.open(QIODevice::ReadOnly) ? script.readLine().trimmed() : QByteArray();
    if (!line.startsWith("#!"))
        throw BenchmarkFailure{QStringLiteral("cannot read the send script's interpreter from ") +
                               script.fileName()};
    const QByteArray command = line.mid(2).trimmed();
    qsizetype end = 0;
    while (end < command.size() && command.at(end) != ' ' && command.at(end) != '\t')
        ++end;
    QList<QByteArray> interpreter = {command.left(end)};
    if (const QByteArray argument = command.mid(end).trimmed(); !argument.isEmpty())
        interpreter << argument;
    return interpreter << "-c"
                       << "pass";
}

// For each recipient: the interpreter started and ended, when given, then one msmtp run with the
// prepared message on its standard input and the recipient after "--", as the send script gives it.
double floorLoop(const Sandbox& user, const QList<QByteArray>& interpreter, const QString& message,
                 int recipients, const QString& mailbox)
{
    QList<QByteArray> variables;
    const QProcessEnvironment environment = user.environment(QStringLiteral("offscreen"));
    for (const QString& name : environment.keys())
        variables << (name + QLatin1Char('=') + environment.value(name)).toLocal8Bit();
    QList<char*> pointers;
    for (QByteArray& variable : variables)
        pointers << variable.data();
    pointers << nullptr;

    const QByteArray path = message.toLocal8Bit();
    const QByteArray from = "--from=" + ProgramFiles::senderAddress.toUtf8();
    emptyMailbox(mailbox);
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < recipients; ++row) {
        if (!interpreter.isEmpty() && !runToEnd(interpreter, {}, pointers.data()))
            throw BenchmarkFailure{QStringLiteral("the send script's interpreter failed: ") +
                                   QString::fromLocal8Bit(interpreter.join(' '))};
        const QList<QByteArray> msmtp = {"msmtp", from, "--", ProgramFiles::recipient(row).toUtf8()};
        if (!runToEnd(msmtp, path, pointers.data()))
            throw BenchmarkFailure{QStringLiteral("msmtp failed for ") + ProgramFiles::recipient(row)};
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (receivedCount(mailbox) != recipients)
        throw BenchmarkFailure{QStringLiteral("the server did not receive every message of the msmtp loop")};
    return elapsed;
}

double programSend(const BenchContext& context, const Sandbox& user, const QString& database,
                   const QString& document, const QString& mailbox)
{
    emptyMailbox(mailbox);
    const QJsonObject figures =
        runForFigures(context.helper("vellodrin-bench-program"),
                      {QStringLiteral("send"), database, document, user.msmtpConfigPath(), mailbox},
                      user.environment(QStringLiteral("offscreen")), 20 * 60);
    if (receivedCount(mailbox) != figures.value("messages").toInt())
        throw BenchmarkFailure{QStringLiteral("the server did not receive every message the program sent")};
    return figures.value("sendMs").toDouble();
}

} // namespace

void runSendBenchmark(BenchContext& context)
{
    const int rounds = context.roundsOr(1);
    const QList<QByteArray> interpreter = sendScriptInterpreter();
    Sandbox user;
    const QString mailbox = user.home() + QStringLiteral("/mailbox");
    SmtpTestServer server;
    if (!server.startMailbox(mailbox) || !user.writeMsmtpConfig(server.port()))
        throw BenchmarkFailure{QStringLiteral("cannot start the loopback SMTP server: ") + server.errors()};

    for (const Case& c : cases) {
        const char* kind = c.folder ? ".rtfd" : ".rtf";
        std::printf("Send %s %s to %d recipients: %d round(s) of msmtp alone, msmtp and %s, and the "
                    "program in turn\n",
                    c.label, kind, c.recipients, rounds, interpreter.join(' ').constData());
        std::fflush(stdout);
        const QString document = c.folder ? context.documents.rtfd(c.bytes) : context.documents.rtf(c.bytes);
        const QString message = context.documents.preparedMessage(document);
        const QString database = context.seeds.database(c.recipients);
        if (document.isEmpty() || message.isEmpty() || database.isEmpty())
            throw BenchmarkFailure{QStringLiteral("cannot prepare the document to send")};

        Pairs alone;
        Pairs withInterpreter;
        for (int round = 0; round < rounds; ++round) {
            alone.floor << floorLoop(user, {}, message, c.recipients, mailbox) / c.recipients;
            withInterpreter.floor << floorLoop(user, interpreter, message, c.recipients, mailbox) /
                                         c.recipients;
            const double program = programSend(context, user, database, document, mailbox) / c.recipients;
            alone.program << program;
            withInterpreter.program << program;
        }
        const auto addRow = [&](const char* floor, const Pairs& pairs, bool hasGoal) {
            context.table.add({QStringLiteral("Send %1 %2 to %3 recipients, a message (floor: %4)")
                                   .arg(c.label, kind)
                                   .arg(c.recipients)
                                   .arg(QLatin1String(floor)),
                               milliseconds(pairs.programMedian()), milliseconds(pairs.floorMedian()),
                               times(pairs.ratio()), hasGoal ? ratioGoal(pairs.ratio(), c.goal) : noGoal()});
        };
        addRow("msmtp and a Python start", withInterpreter, c.goalWithInterpreter);
        addRow("msmtp alone", alone, !c.goalWithInterpreter);
    }
    emptyMailbox(mailbox);
}
