#pragma once

#include "platform/ScriptService.h"

#include <QList>

// Stands in for the script service: records every run and answers with `answer`, running nothing.
// Installs itself for its lifetime.
class RecordingScriptService : public ScriptService {
public:
    struct Call {
        int id;
        QList<ScriptParameter> parameters;
        std::chrono::milliseconds timeLimit;
    };

    RecordingScriptService() { ScriptService::setInstanceForTesting(this); }
    ~RecordingScriptService() override { ScriptService::setInstanceForTesting(nullptr); }
    RecordingScriptService(const RecordingScriptService&) = delete;
    RecordingScriptService& operator=(const RecordingScriptService&) = delete;

    ScriptResult run(int id, const QList<ScriptParameter>& parameters,
                     std::chrono::milliseconds timeLimit) override
    {
        calls.append({id, parameters, timeLimit});
        return answer;
    }

    QList<Call> calls;
    ScriptResult answer{true, 0, false, QString(), QString()};
};
