#pragma once

#include "platform/core/FileStamps.h"
#include "platform/core/ScriptParameter.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <ctime>
#include <functional>

struct ScriptResult;

// The checklist's Mail item: the MailRunning script, run in the background so that the checklist
// never waits for it. Its answer holds while the places the script reports it looked at (msmtp's
// files and executables), the environment it inherits and its parameters stay as they were, so
// that the ticks meanwhile start no process. The program knows no rule of msmtp's: the script
// names the places. A check that could not tell for sure (stopped at its limit, or unable to name
// its places) runs again after a wait that grows from one such check to the next, or at once when
// one of those changes.
class MailCheck : public QObject {
    Q_OBJECT
public:
    // What the waits between checks are measured by.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit MailCheck(QObject* parent = nullptr, Clock clock = &std::chrono::steady_clock::now);

    // The latest answer, "" before the first. Starts the script first, unless it runs already or the
    // latest answer still holds; a stand-in that answers at once has answered when this returns.
    QString answer(const QList<ScriptParameter>& parameters);

signals:
    // A script started by answer() gave this answer.
    void answered(const QString& answer);

private:
    bool holds(const QList<ScriptParameter>& parameters) const;
    void start(const QList<ScriptParameter>& parameters);
    void take(const ScriptResult& result);

    struct Answer {
        QString text;
        QStringList places;
        FileStamps stamps;
        QByteArrayList environment;
        QList<ScriptParameter> parameters;
        // It holds until then, and only while everything above stays as it was.
        std::chrono::steady_clock::time_point heldUntil;
    };
    Answer m_latest;
    Clock m_clock;
    // How long the next check that cannot tell for sure holds its answer.
    std::chrono::steady_clock::duration m_wait;

    // The script running now, and what held when it started.
    bool m_running = false;
    timespec m_startedAt{};
    FileStamps m_stampsAtStart;
    QByteArrayList m_environmentAtStart;
    QList<ScriptParameter> m_parametersAtStart;
};
