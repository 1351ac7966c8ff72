// Send: the program's send loop (the real Send button, the real scripts and msmtp) against a bare
// msmtp loop piping a message prepared once, both to the same loopback SMTP server, in turn.

#include "../common/ProgramFiles.h"
#include "Benchmarks.h"
#include "ChildRun.h"
#include "Figures.h"
#include "Sandbox.h"
#include "tests/support/SmtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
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
};

const Case cases[] = {
    {"10 KB", 10 * 1024, 200, false, 1.3},
    {"10 KB", 10 * 1024, 200, true, 1.3},
    {"5 MB", 5 * 1024 * 1024, 20, false, 1.15},
    {"5 MB", 5 * 1024 * 1024, 20, true, 1.15},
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

// One msmtp run: the prepared message on its standard input, the recipient after "--" as the
// send script gives it.
bool pipeToMsmtp(const QByteArray& message, const QByteArray& recipient, char* const environment[])
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, message.constData(), O_RDONLY, 0);
    const QByteArray from = "--from=" + ProgramFiles::senderAddress.toUtf8();
    const char* arguments[] = {"msmtp", from.constData(), "--", recipient.constData(), nullptr};
    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, "msmtp", &files, nullptr, const_cast<char* const*>(arguments), environment);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double floorLoop(const Sandbox& user, const QString& message, int recipients, const QString& mailbox)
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
    emptyMailbox(mailbox);
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < recipients; ++row) {
        if (!pipeToMsmtp(path, ProgramFiles::recipient(row).toUtf8(), pointers.data()))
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
    Sandbox user;
    const QString mailbox = user.home() + QStringLiteral("/mailbox");
    SmtpTestServer server;
    if (!server.startMailbox(mailbox) || !user.writeMsmtpConfig(server.port()))
        throw BenchmarkFailure{QStringLiteral("cannot start the loopback SMTP server: ") + server.errors()};

    for (const Case& c : cases) {
        const char* kind = c.folder ? ".rtfd" : ".rtf";
        std::printf("Send %s %s to %d recipients: %d round(s) of the msmtp loop and the program in turn\n",
                    c.label, kind, c.recipients, rounds);
        std::fflush(stdout);
        const QString document = c.folder ? context.documents.rtfd(c.bytes) : context.documents.rtf(c.bytes);
        const QString message = context.documents.preparedMessage(document);
        const QString database = context.seeds.database(c.recipients);
        if (document.isEmpty() || message.isEmpty() || database.isEmpty())
            throw BenchmarkFailure{QStringLiteral("cannot prepare the document to send")};

        Pairs perMessage;
        for (int round = 0; round < rounds; ++round) {
            perMessage.floor << floorLoop(user, message, c.recipients, mailbox) / c.recipients;
            perMessage.program << programSend(context, user, database, document, mailbox) / c.recipients;
        }
        context.table.add(
            {QStringLiteral("Send %1 %2 to %3 recipients, a message").arg(c.label, kind).arg(c.recipients),
             milliseconds(perMessage.programMedian()), milliseconds(perMessage.floorMedian()),
             times(perMessage.ratio()), ratioGoal(perMessage.ratio(), c.goal)});
    }
    emptyMailbox(mailbox);
}
