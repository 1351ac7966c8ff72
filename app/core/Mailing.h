#pragma once

#include "platform/core/FolderItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class OutgoingMailSession;
class SendRecord;
struct OutgoingMailResult;

// One message of a send that did not go out.
struct SendFailure {
    QString recipient;
    QString reason;
    // The mail setup or the server failed, rather than the address or the document.
    bool mailSetupFailed = false;
};

// One send of a document to a list of recipients, one message each, in the background: the messages
// go out one after the other, each started when the one before has ended, while the program goes on,
// whatever window or box is up meanwhile. The send keeps its record (SendRecord) from its start until
// finish(), and what its messages share (OutgoingMailSession) until it is over.
class Mailing : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString document;
        QString subject;
        QString sender;
    };

    Mailing(const FolderItem& supportFolder, const QString& programName, Message message,
            QStringList recipients, QObject* parent = nullptr);
    // Stops the message going out, if any; the record stays unless finish() took it.
    ~Mailing() override;
    Mailing(const Mailing&) = delete;
    Mailing& operator=(const Mailing&) = delete;

    // Writes the record and sends the first message once the event loop comes round; once only.
    void start();
    // Sends no further message and stops the one going out, whose recipient may or may not get it;
    // ended() follows on the event loop. Once every message has been tried there is nothing to stop:
    // the send ends as it would have.
    void stop();

    const QStringList& recipients() const { return m_recipients; }
    // The messages tried so far; after a stop, the one stopped going out among them.
    qsizetype done() const { return m_done; }
    bool isOver() const { return m_over; }
    bool wasStopped() const { return m_stopped; }
    // Every message that did not go out, in the order of the recipients; after a stop, each one not
    // sent. The message stopped going out is not among them: the server may have taken it already.
    const QList<SendFailure>& failures() const { return m_failures; }
    // After a stop, the recipient whose message was going out then.
    std::optional<QString> stoppedGoingOut() const;
    // Nothing before start().
    const SendRecord* record() const { return m_record.get(); }

    // The user has been told how the send went: its record goes. False, with record().problem(), when
    // it could not be removed.
    bool finish();

signals:
    // One more message was tried.
    void progressed();
    // Every message was tried, or the send was stopped.
    void ended();

private:
    void sendNext();
    void messageEnded(const OutgoingMailResult& result);
    void end();

    FolderItem m_supportFolder;
    QString m_programName;
    Message m_message;
    QStringList m_recipients;
    std::unique_ptr<SendRecord> m_record;
    std::unique_ptr<OutgoingMailSession> m_session;
    // The parent of the message going out: dropping it stops the message.
    std::unique_ptr<QObject> m_messageContext;
    qsizetype m_done = 0;
    bool m_inFlight = false;
    std::optional<qsizetype> m_stoppedGoingOut;
    bool m_stopped = false;
    bool m_over = false;
    QList<SendFailure> m_failures;
};
