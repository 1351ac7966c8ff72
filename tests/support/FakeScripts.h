#pragma once

#include "platform/core/ScopedOverride.h"
#include "platform/core/ScriptService.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

// Stands in for the package's scripts while it lives: records every run and answers from a table,
// so tests see which scripts ran with which arguments without starting any process.
class FakeScripts : public ScriptService {
public:
    struct Run {
        int id;
        QList<ScriptParameter> parameters;
        std::chrono::milliseconds timeLimit;
        Environment environment;
        QStringList arguments() const;
    };

    FakeScripts() = default;
    FakeScripts(const FakeScripts&) = delete;
    FakeScripts& operator=(const FakeScripts&) = delete;

    ScriptResult run(int id, const QList<ScriptParameter>& parameters, std::chrono::milliseconds timeLimit,
                     const Environment& environment = {}) override;

    // Answers at once, before it returns, unless the script is real or held.
    void start(int id, const QList<ScriptParameter>& parameters, std::chrono::milliseconds timeLimit,
               QObject* context, std::function<void(const ScriptResult&)> finished,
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
    // Runs of these scripts started in the background answer only when released, as slow scripts do.
    void setHeldScripts(const QList<int>& ids) { m_heldScripts = ids; }
    // Answers every held run, in the order they started.
    void releaseHeldRuns();
    qsizetype heldRuns() const { return m_held.size(); }
    // Runs started in the background, held or real, that have yet to answer someone still waiting.
    qsizetype runsUnderWay() const;
    // Called during every run, as if the user acted while the script was busy.
    void setDuringRun(std::function<void(int id)> callback) { m_duringRun = std::move(callback); }

    QList<Run> runs(int id) const;
    QList<Run> allRuns() const { return m_runs; }

private:
    // The table's answer to the latest run, of that script.
    ScriptResult answer(int id) const;

    ScriptResult m_default{true, 0, false, QString(), QString()};
    QMap<int, ScriptResult> m_results;
    QStringList m_failingRecipients;
    QList<int> m_realScripts;
    QList<int> m_heldScripts;
    struct HeldRun {
        QPointer<QObject> context;
        std::function<void(const ScriptResult&)> finished;
        ScriptResult result;
    };
    QList<HeldRun> m_held;
    struct RealRun {
        QPointer<QObject> context;
        std::shared_ptr<bool> answered;
    };
    QList<RealRun> m_realRuns;
    QList<Run> m_runs;
    std::function<void(int)> m_duringRun;
    // Last, so that it ends first.
    ScopedOverride<ScriptService> m_override{this};
};
