#include "tests/support/FakeScripts.h"

QStringList FakeScripts::Run::arguments() const
{
    QStringList list;
    for (const ScriptParameter& parameter : parameters) {
        if (const auto* number = std::get_if<qint32>(&parameter))
            list << QString::number(*number);
        else
            list << std::get<QString>(parameter);
    }
    return list;
}

FakeScripts::FakeScripts()
{
    ScriptService::setInstanceForTesting(this);
}

FakeScripts::~FakeScripts()
{
    ScriptService::setInstanceForTesting(nullptr);
}

ScriptResult FakeScripts::run(int id, const QList<ScriptParameter>& parameters, std::chrono::milliseconds)
{
    m_runs << Run{id, parameters};
    if (m_duringRun)
        m_duringRun(id);
    ScriptResult result;
    result.ok = true;
    result.exitCode = 0;
    result.output = m_outputs.value(id);
    const QStringList arguments = m_runs.last().arguments();
    if (id == 177 && !arguments.isEmpty() && m_failingRecipients.contains(arguments.first())) {
        result.ok = false;
        result.exitCode = 69;
    }
    return result;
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
