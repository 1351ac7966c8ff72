#pragma once

#include "platform/core/ScopedOverride.h"
#include "platform/core/ScriptService.h"

#include <QMap>
#include <QStringList>

#include <functional>

// Stands in for the package's scripts while it lives: records every run and answers from a table,
// so tests see which scripts ran with which arguments without starting any process. Answers the
// program kept from before it came, or from it, do not outlive it.
class FakeScripts : public ScriptService {
public:
    struct Run {
        int id;
        QList<ScriptParameter> parameters;
        std::chrono::milliseconds timeLimit;
        Environment environment;
        QStringList arguments() const;
    };

    FakeScripts();
    ~FakeScripts() override;
    FakeScripts(const FakeScripts&) = delete;
    FakeScripts& operator=(const FakeScripts&) = delete;

    ScriptResult run(int id, const QList<ScriptParameter>& parameters, std::chrono::milliseconds timeLimit,
                     const Environment& environment = {}) override;

    // The answer of every script without one of its own: a successful run printing nothing.
    void setDefaultResult(const ScriptResult& result) { m_default = result; }
    // A successful run of that script printing this.
    void setOutput(int id, const QString& output);
    // Runs of script 177 whose first argument (the recipient) is in this list fail as the server's
    // refusal does.
    void setFailingRecipients(const QStringList& recipients) { m_failingRecipients = recipients; }
    // Runs of these scripts are recorded and then run for real.
    void setRealScripts(const QList<int>& ids) { m_realScripts = ids; }
    // Called during every run, as if the user acted while the script was busy.
    void setDuringRun(std::function<void(int id)> callback) { m_duringRun = std::move(callback); }

    QList<Run> runs(int id) const;
    QList<Run> allRuns() const { return m_runs; }

private:
    ScriptResult m_default{true, 0, false, QString(), QString()};
    QMap<int, ScriptResult> m_results;
    QStringList m_failingRecipients;
    QList<int> m_realScripts;
    QList<Run> m_runs;
    std::function<void(int)> m_duringRun;
    // Last, so that it ends first.
    ScopedOverride<ScriptService> m_override{this};
};
