#pragma once

#include "platform/core/FolderItem.h"
#include "platform/core/UnixSocket.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QSocketNotifier;

// Keeps one running copy of a program per folder. The first copy holds a lock on a file in the
// folder, which the system drops however the process ends, so a lock left by a crash is simply
// taken over; it also listens on a local socket in the user's private runtime folder. A later copy
// finds the lock held and asks the first, through that socket, to come to the front. The socket
// takes that one fixed request, from the same user only, and nothing else; a client that sends
// anything else, or nothing within two seconds, is dropped without holding up the copy.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,         // this copy holds the lock; it listens
        OtherAnswered, // another copy has been asked to come to the front
        OtherSilent,   // another copy holds the lock but did not answer in time
        // The lock file cannot be opened or locked (lockFailure() says why) and no copy answered:
        // nothing would keep a second copy off the folder, so this one must not work on it.
        Unguarded,
    };

    // The request and its answer, one line each.
    static inline const QByteArray Request = QByteArrayLiteral("FRONT\n");
    static inline const QByteArray Answer = QByteArrayLiteral("OK\n");

    SingleInstance(const QString& programName, const FolderItem& folder);
    ~SingleInstance() override;

    // Takes the lock, or asks the copy that holds it to come to the front. While a copy holds the
    // lock but does not answer (one that has just started and does not listen yet, or one that is
    // ending), it tries both again until one succeeds or `wait` has passed in all.
    Start start(std::chrono::milliseconds wait);

    // ".lock" in the folder.
    FolderItem lockFile() const;
    // Why the lock file could not be opened or locked, as the system words it, after Unguarded.
    QString lockFailure() const { return m_lockFailure; }
    // Where the copy working on the folder listens: in its private runtime folder
    // (PrivateRuntimeFolder, ".runtime" in the folder itself without "$XDG_RUNTIME_DIR"), a file named
    // by the first 16 hexadecimal digits of the SHA-256 of the folder's path.
    static QString socketPath(const QString& programName, const FolderItem& folder);
    // Sends the request to the copy listening there; true when it answered before the deadline.
    static bool askToComeToFront(const QString& socketPath, const QDeadlineTimer& deadline);

signals:
    void comeToFrontRequested();

private:
    enum class Lock { Taken, HeldElsewhere, Unavailable };
    Lock takeLock();
    void listen();
    void acceptWaiting();
    void serve(UnixSocket connection);

    QString m_programName;
    FolderItem m_folder;
    int m_lockDescriptor = -1;
    QString m_lockFailure;
    QString m_socketPath;
    UnixSocket m_listener;
    std::unique_ptr<QSocketNotifier> m_waiting;
};
