/*
 * Records each run with its parameters, time limit and environment, and calls the during-run hook.
 * It then passes the run to the real service, holds it, or answers from the table. Held runs wait
 * in a list until released. Real background runs share a flag with their completion callback, so
 * runsUnderWay can tell which have answered.
 */
#include "tests/support/FakeScripts.h"

QStringList FakeScripts::Run::arguments() const
{
    QStringList list;
    for (const ScriptParameter& parameter : parameters) {
        // Numbers become their decimal text; every other parameter is taken as a string.
        if (const auto* number = std::get_if<qint32>(&parameter))
            list << QString::number(*number);
        else
            list << std::get<QString>(parameter);
    }
    return list;
}

void FakeScripts::setOutput(int id, const QString& output)
{
    m_results[id] = ScriptResult{true, 0, false, output, QString()};
}

ScriptResult FakeScripts::run(int id, const QList<ScriptParameter>& parameters,
                              std::chrono::milliseconds timeLimit, const Environment& environment)
{
    m_runs << Run{id, parameters, timeLimit, environment};
    if (m_duringRun)
        m_duringRun(id);
    if (m_realScripts.contains(id))
        return ScriptService::run(id, parameters, timeLimit, environment);
    return answer(id);
}

void FakeScripts::start(int id, const QList<ScriptParameter>& parameters, std::chrono::milliseconds timeLimit,
                        QObject* context, std::function<void(const ScriptResult&)> finished,
                        const Environment& environment)
{
    // Recorded first, because answer reads the latest run's arguments.
    m_runs << Run{id, parameters, timeLimit, environment};
    if (m_duringRun)
        m_duringRun(id);
    if (m_realScripts.contains(id)) {
        // Told by the run itself, which may outlive this stand-in.
        auto answered = std::make_shared<bool>(false);
        m_realRuns << RealRun{context, answered};
        ScriptService::start(
            id, parameters, timeLimit, context,
            [answered, finished = std::move(finished)](const ScriptResult& result) {
                *answered = true;
                finished(result);
            },
            environment);
    } else if (m_heldScripts.contains(id))
        m_held << HeldRun{context, std::move(finished), answer(id)};
    else
        finished(answer(id));
}

void FakeScripts::releaseHeldRuns()
{
    // Swapped out first, so runs started by a callback wait for the next release. Runs whose
    // context is gone are dropped.
    for (const HeldRun& run : std::exchange(m_held, {})) {
        if (run.context)
            run.finished(run.result);
    }
}

qsizetype FakeScripts::runsUnderWay() const
{
    qsizetype count = 0;
    for (const HeldRun& run : m_held)
        count += run.context ? 1 : 0;
    for (const RealRun& run : m_realRuns)
        count += run.context && !*run.answered ? 1 : 0;
    return count;
}

ScriptResult FakeScripts::answer(int id) const
{
    const QStringList arguments = m_runs.last().arguments();
    // For script 177, a listed first argument gets a failure with code 65 and the server's refusal
    // as error text. Everything else comes from the table or the default.
    if (id == 177 && !arguments.isEmpty() && m_failingRecipients.contains(arguments.first()))
        return ScriptResult{
            false, 65, false, QString(),
            QStringLiteral("OutgoingMail4: refused by the server: 550 5.1.1 Mailbox unavailable\n")};
    return m_results.value(id, m_default);
}

QList<FakeScripts::Run> FakeScripts::runs(int id) const
{
    QList<Run> list;
    for (const Run& run : m_runs) {
        if (run.id == id)
            list << run;
    }
    return list;
}
