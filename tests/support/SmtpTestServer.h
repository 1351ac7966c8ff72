#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// python3-aiosmtpd listening on a free port of 127.0.0.1 until stopped or destroyed.
class SmtpTestServer {
public:
    SmtpTestServer() = default;
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // Keeps every message it receives in the maildir `mailbox`, which must not exist yet.
    bool startMailbox(const QString& mailbox);
    // Serves with a handler class of the mail fixtures, such as "refusing_handler.RefuseRecipients".
    bool startWith(const QString& handlerClass);
    // As startMailbox, but holds each message back, unanswered, until release() lets it go; `held`
    // is called (from the event loop) with the recipient of each message as it comes in.
    bool startHolding(const QString& mailbox, std::function<void(const QString& recipient)> held);
    // Lets the next message held, or the next one to come, through.
    void release();
    void stop();

    quint16 port() const { return m_port; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    bool start(const QStringList& handlerArguments);

    QProcess m_process;
    quint16 m_port = 0;
    std::function<void(const QString&)> m_held;
};
