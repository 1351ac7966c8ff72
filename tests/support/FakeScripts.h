#pragma once

#include "platform/ScriptService.h"

#include <QMap>
#include <QStringList>

#include <functional>

// Stands in for the package's scripts: records every run and answers from a table, so tests see
// which scripts ran with which arguments without starting any process.
class FakeScripts : public ScriptService {
public:
    struct Run {
        int id;
        QList<ScriptParameter> parameters;
        QStringList arguments() const;
    };

    FakeScripts();
    ~FakeScripts() override;

    ScriptResult run(int id, const QList<ScriptParameter>& parameters, std::chrono::milliseconds timeLimit) override;

    // What a script prints; the default is an empty answer.
    void setOutput(int id, const QString& output) { m_outputs[id] = output; }
    // Runs of script 177 whose first argument (the recipient) is in this list fail.
    void setFailingRecipients(const QStringList& recipients) { m_failingRecipients = recipients; }

    // Called during every run, as if the user acted while the script was busy.
    void setDuringRun(std::function<void(int id)> callback) { m_duringRun = std::move(callback); }

    QList<Run> runs(int id) const;
    QList<Run> allRuns() const { return m_runs; }
    void clear() { m_runs.clear(); }

private:
    QMap<int, QString> m_outputs;
    QStringList m_failingRecipients;
    QList<Run> m_runs;
    std::function<void(int)> m_duringRun;
};
