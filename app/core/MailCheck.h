#pragma once

#include "platform/core/BackgroundFileCall.h"
#include "platform/core/FileStamps.h"
#include "platform/core/ScriptParameter.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

struct ScriptResult;

// The checklist's Mail item: the MailRunning script, run in the background so that the checklist
// never waits for it. It answers whether Mail can send and, when not, why, in msmtp's words where
// they say it. Its answer holds while the places the script reports it looked at (msmtp's
// files and executables), the environment it inherits and its parameters stay as they were, so
// that the ticks meanwhile start no process. The program knows no rule of msmtp's: the script
// names the places, which are stamped off this thread, so that a stalled file system (a network home
// that hangs) holds up no tick. A check that could not tell for sure (stopped at its limit, unable
// to name its places, or unable to ask msmtp) runs again after a wait that grows from one such check
// to the next, or at once when one of those changes.
class MailCheck : public QObject {
    Q_OBJECT
public:
    // What the waits between checks are measured by.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit MailCheck(QObject* parent = nullptr, Clock clock = &std::chrono::steady_clock::now);

    // The latest answer, "" before the first. Unless a check is under way, starts one: the places of
    // the latest answer are stamped in the background, and the script runs unless that answer still
    // holds. A check that ran its script announces its answer.
    QString answer(const QList<ScriptParameter>& parameters);

signals:
    // A script started by answer() gave this answer, and why Mail cannot send ("" when it can, or
    // when the script did not say).
    void answered(const QString& answer, const QString& why);

private:
    // Whether the latest answer holds for these parameters, as long as its places' stamps stay equal.
    bool mayHold(const QList<ScriptParameter>& parameters) const;
    void stamped(const QList<ScriptParameter>& parameters, const FileStamps& stamps);
    void start(const QList<ScriptParameter>& parameters, const FileStamps& stamps);
    void take(const ScriptResult& result);
    void keep(const QString& text, const QString& why, bool sure, const QStringList& places,
              const FileStamps& stamps);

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

    // From the script's start until its answer is kept, and what held when it started.
    bool m_running = false;
    FileStamps m_stampsAtStart;
    QByteArrayList m_environmentAtStart;
    QList<ScriptParameter> m_parametersAtStart;
    // Last, so that it goes first and hands no stamps back to a check being destroyed.
    BackgroundFileCall m_stamping;
};
