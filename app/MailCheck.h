#pragma once

#include "platform/core/FileStamps.h"
#include "platform/core/ScriptParameter.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QStringList>

#include <ctime>

struct ScriptResult;

// The checklist's Mail item: the MailRunning script, run in the background so that the checklist
// never waits for it. Its answer holds while the places the script reports it looked at (msmtp's
// files and executables), the environment it inherits and its parameters stay as they were, so
// that the ticks meanwhile start no process. The program knows no rule of msmtp's: the script
// names the places.
class MailCheck : public QObject {
    Q_OBJECT
public:
    static MailCheck& instance();

    // The latest answer, "" before the first. Starts the script first, unless it runs already or the
    // latest answer still holds; a stand-in that answers at once has answered when this returns.
    QString answer(const QList<ScriptParameter>& parameters);
    bool isRunning() const { return m_running; }
    // Drops the answer, and the one of a script still running, so that the next answer() asks again.
    void forget();

signals:
    // A script started by answer() gave this answer.
    void answered(const QString& answer);

private:
    explicit MailCheck(QObject* parent);
    bool holds(const QList<ScriptParameter>& parameters) const;
    void start(const QList<ScriptParameter>& parameters);
    void take(const ScriptResult& result);

    struct Answer {
        QString text;
        QStringList places;
        FileStamps stamps;
        QByteArrayList environment;
        QList<ScriptParameter> parameters;
        bool kept = false;
    };
    Answer m_latest;

    // The script running now, and what held when it started.
    bool m_running = false;
    quint64 m_run = 0;
    timespec m_startedAt{};
    FileStamps m_stampsAtStart;
    QByteArrayList m_environmentAtStart;
    QList<ScriptParameter> m_parametersAtStart;
};
