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

// A script run bounded in time: at its limit, or when the object goes while the script still runs,
// the script is killed with everything it started.
class LimitedScript : public QProcess {
public:
    LimitedScript(const FolderItem& script, const QList<ScriptParameter>& parameters,
                  const ScriptService::Environment& environment, std::chrono::milliseconds timeLimit,
                  QObject* parent = nullptr)
        : QProcess(parent)
    {
        setProgram(script.absolutePath());
        setArguments(argumentsOf(parameters));
        setStandardInputFile(QProcess::nullDevice());
        if (!environment.isEmpty()) {
            QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
            for (auto variable = environment.cbegin(); variable != environment.cend(); ++variable)
                variables.insert(variable.key(), variable.value());
            setProcessEnvironment(variables);
        }
        // A group of its own lets the limit stop the script's children too (msmtp, say), not just the
        // script, which would leave them running with our pipes open.
        setChildProcessModifier([] { ::setpgid(0, 0); });
        m_limit.setSingleShot(true);
        m_limit.setTimerType(Qt::PreciseTimer);
        m_limit.setInterval(timeLimit);
        // On whatever event loop runs then: a wait held up by another (a dialog) does not put it off.
        QObject::connect(&m_limit, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            stop();
            if (m_onLimit)
                m_onLimit();
        });
        // Its process ID may go to another process from now on.
        QObject::connect(this, &QProcess::finished, &m_limit, &QTimer::stop);
    }
    ~LimitedScript() override
    {
        // Whoever wanted the answer is gone.
        disconnect();
        stopAndReap();
    }
    LimitedScript(const LimitedScript&) = delete;
    LimitedScript& operator=(const LimitedScript&) = delete;

    void begin(std::function<void()> onLimit = {})
    {
        m_onLimit = std::move(onLimit);
        start();
        m_limit.start();
    }
    // Kills the script, should it still run, and waits a while for it to end.
    void stopAndReap()
    {
        if (state() == NotRunning)
            return;
        stop();
        waitForFinished(reapMilliseconds);
    }
    ScriptResult result()
    {
        ScriptResult result;
        result.timedOut = m_timedOut;
        result.output = withoutTrailingLineEnd(QString::fromUtf8(readAllStandardOutput()));
        result.errorOutput = QString::fromUtf8(readAllStandardError());
        if (!m_timedOut && exitStatus() == QProcess::NormalExit) {
            result.exitCode = exitCode();
            result.ok = result.exitCode == 0;
        }
        return result;
    }

private:
    void stop()
    {
        // A script that never started has no group, and kill(0) would end the program's own.
        if (const pid_t group = static_cast<pid_t>(processId()); group > 0)
            ::kill(-group, SIGKILL);
    }

    QTimer m_limit;
    bool m_timedOut = false;
    std::function<void()> m_onLimit;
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

    LimitedScript process(*script, parameters, environment, timeLimit);
    // The event loop runs meanwhile, so the window stays alive.
    EventLoopWait wait;
    QObject::connect(&process, &QProcess::finished, [&wait] { wait.quit(); });
    process.begin([&wait] { wait.quit(); });
    if (!process.waitForStarted())
        return notStarted(id, process);
    if (process.state() != QProcess::NotRunning)
        wait.exec();
    // The program is quitting and waits for no script; or the limit struck.
    process.stopAndReap();
    return process.result();
}

void ScriptService::start(int id, const QList<ScriptParameter>& parameters,
                          std::chrono::milliseconds timeLimit, QObject* context,
                          std::function<void(const ScriptResult&)> finished, const Environment& environment)
{
    const auto script = scriptFile(id);
    if (!script) {
        QTimer::singleShot(0, context, [id, finished] { finished(missing(id)); });
        return;
    }
    auto* process = new LimitedScript(*script, parameters, environment, timeLimit, context);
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
    process->begin();
}
