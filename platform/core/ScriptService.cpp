#include "platform/core/ScriptService.h"

#include "platform/core/ApplicationPackage.h"
#include "platform/core/EventLoopWait.h"
#include "platform/core/ScopedOverride.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

namespace {
// How long a killed script gets to be reaped before we stop waiting for it.
constexpr int reapMilliseconds = 5000;

QStringList argumentsOf(const QList<ScriptParameter>& parameters)
{
    QStringList arguments;
    arguments.reserve(parameters.size());
    for (const ScriptParameter& parameter : parameters) {
        if (const auto* number = std::get_if<qint32>(&parameter))
            arguments.append(QString::number(*number));
        else
            arguments.append(std::get<QString>(parameter));
    }
    return arguments;
}

QString withoutTrailingLineEnd(QString text)
{
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
    }
    return text;
}

ScriptResult failure(const QString& why)
{
    ScriptResult result;
    result.errorOutput = why;
    return result;
}

ScriptResult missing(int id)
{
    return failure(QStringLiteral("The package has no script %1.").arg(id));
}

ScriptResult notStarted(int id, const QProcess& process)
{
    return failure(QStringLiteral("Script %1 could not start: %2").arg(id).arg(process.errorString()));
}

void prepare(QProcess& process, const FolderItem& script, const QList<ScriptParameter>& parameters,
             const ScriptService::Environment& environment)
{
    process.setProgram(script.absolutePath());
    process.setArguments(argumentsOf(parameters));
    process.setStandardInputFile(QProcess::nullDevice());
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (auto variable = environment.cbegin(); variable != environment.cend(); ++variable)
            variables.insert(variable.key(), variable.value());
        process.setProcessEnvironment(variables);
    }
    // A group of its own lets a time-out stop the script's children too (msmtp, say), not just
    // the script, which would leave them running with our pipes open.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void stop(QProcess& process)
{
    // A script that never started has no group, and kill(0) would end the program's own.
    if (const pid_t group = static_cast<pid_t>(process.processId()); group > 0)
        ::kill(-group, SIGKILL);
}

// What the ended script gave back; timedOut as the caller found it.
ScriptResult resultOf(QProcess& process, bool timedOut)
{
    ScriptResult result;
    result.timedOut = timedOut;
    result.output = withoutTrailingLineEnd(QString::fromUtf8(process.readAllStandardOutput()));
    result.errorOutput = QString::fromUtf8(process.readAllStandardError());
    if (!timedOut && process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
        result.ok = result.exitCode == 0;
    }
    return result;
}

// A script started in the background, stopped at its limit; it ends with its process group when it
// goes before the script.
class BackgroundScript : public QProcess {
public:
    BackgroundScript(std::chrono::milliseconds timeLimit, QObject* parent) : QProcess(parent)
    {
        m_limit.setSingleShot(true);
        m_limit.setTimerType(Qt::PreciseTimer);
        m_limit.setInterval(timeLimit);
        QObject::connect(&m_limit, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            stop(*this);
        });
        // Its process ID may go to another process from now on.
        QObject::connect(this, &QProcess::finished, &m_limit, &QTimer::stop);
    }
    ~BackgroundScript() override
    {
        // Whoever wanted the answer is gone.
        disconnect();
        if (state() != NotRunning) {
            stop(*this);
            waitForFinished(reapMilliseconds);
        }
    }
    BackgroundScript(const BackgroundScript&) = delete;
    BackgroundScript& operator=(const BackgroundScript&) = delete;

    void startWithLimit()
    {
        start();
        m_limit.start();
    }
    ScriptResult result() { return resultOf(*this, m_timedOut); }

private:
    QTimer m_limit;
    bool m_timedOut = false;
};
} // namespace

ScriptService& ScriptService::instance()
{
    static ScriptService real;
    return ScopedOverride<ScriptService>::current(real);
}

std::optional<FolderItem> ScriptService::scriptFile(int id)
{
    const auto resources = ApplicationPackage::resourcesFolder();
    if (!resources)
        return std::nullopt;
    const QDir scripts(resources->child(QStringLiteral("Scripts")).absolutePath());
    // Some scripts run several times a second; the package does not change under the program.
    static QHash<QString, QString> found;
    const QString key = scripts.absoluteFilePath(QString::number(id));
    if (const auto known = found.constFind(key); known != found.cend())
        return FolderItem(*known);
    // Matched by hand: a name filter would bring in the regular expression engine for this alone.
    const QString prefix = QString::number(id) + QLatin1Char('-');
    for (const QString& name : scripts.entryList(QDir::Files, QDir::Name)) {
        if (name.startsWith(prefix))
            return FolderItem(*found.insert(key, scripts.absoluteFilePath(name)));
    }
    return std::nullopt;
}

ScriptResult ScriptService::run(int id, const QList<ScriptParameter>& parameters,
                                std::chrono::milliseconds timeLimit, const Environment& environment)
{
    const auto script = scriptFile(id);
    if (!script)
        return missing(id);

    QProcess process;
    prepare(process, *script, parameters, environment);
    process.start();
    if (!process.waitForStarted())
        return notStarted(id, process);

    // The event loop runs meanwhile, so the window stays alive; the limit ends a script that hangs,
    // at once, even when what runs meanwhile keeps this wait from returning for a while (a dialog).
    const auto stopScript = [&process] { stop(process); };
    EventLoopWait wait;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        timedOut = true;
        stopScript();
        wait.quit();
    });
    // Tied to the limit, which goes first, so a late end of the script reaches nothing gone.
    QObject::connect(&process, &QProcess::finished, &limit, [&] {
        // Its process ID may go to another process from now on.
        limit.stop();
        wait.quit();
    });
    if (process.state() != QProcess::NotRunning) {
        limit.start(timeLimit);
        wait.exec();
    }
    if (process.state() != QProcess::NotRunning) {
        // The program is quitting, or gave up its waits, and waits for no script; or the limit struck.
        stopScript();
        process.waitForFinished(reapMilliseconds);
    }
    return resultOf(process, timedOut);
}

void ScriptService::start(int id, const QList<ScriptParameter>& parameters,
                          std::chrono::milliseconds timeLimit, QObject* context,
                          std::function<void(const ScriptResult&)> finished)
{
    const auto script = scriptFile(id);
    if (!script) {
        QTimer::singleShot(0, context, [id, finished] { finished(missing(id)); });
        return;
    }
    auto* process = new BackgroundScript(timeLimit, context);
    prepare(*process, *script, parameters, {});
    const auto end = [process, finished](const ScriptResult& result) {
        process->deleteLater();
        finished(result);
    };
    QObject::connect(process, &QProcess::finished, process, [process, end] { end(process->result()); });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, id, end](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             end(notStarted(id, *process));
                     });
    process->startWithLimit();
}
