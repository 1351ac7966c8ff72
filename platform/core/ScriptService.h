#pragma once

#include "platform/core/FolderItem.h"
#include "platform/core/ScriptParameter.h"
#include "platform/core/ScriptResult.h"

#include <QList>
#include <QMap>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

// Runs the helper scripts of the application package by numeric ID: the executable
// "<Resources>/Scripts/<ID>-<Name>". Each parameter is an argument of its own and no shell is
// involved, so no value can turn into a command. A run returns when its script has ended, but the
// event loop keeps running while it waits (see EventLoopWait); every run is bounded in time.
class ScriptService {
public:
    // Variables a run gets on top of the program's own environment.
    using Environment = QMap<QString, QString>;

    static constexpr std::chrono::milliseconds defaultTimeLimit{30000};

    virtual ~ScriptService() = default;

    // The service in use: the real one unless a test stands another in (ScopedOverride).
    static ScriptService& instance();

    // Runs the script and waits for it. At the limit, or when the program quits meanwhile, the script
    // is killed together with everything it started in its process group; a script that must outlive
    // its run starts a session of its own.
    virtual ScriptResult run(int id, const QList<ScriptParameter>& parameters,
                             std::chrono::milliseconds timeLimit, const Environment& environment = {});

    // Starts the script and returns at once: `finished` gets the result on the event loop, as run()
    // would have returned it, unless `context` goes first; then the script is killed with its process
    // group, as at the limit. Nothing waits meanwhile, so no window's wait holds it up.
    virtual void start(int id, const QList<ScriptParameter>& parameters, std::chrono::milliseconds timeLimit,
                       QObject* context, std::function<void(const ScriptResult&)> finished,
                       const Environment& environment = {});

    // The script file of that ID in the package, if there is one. Looked up once per package.
    static std::optional<FolderItem> scriptFile(int id);
};
