#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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
    void stop();

    quint16 port() const { return m_port; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    bool start(const QStringList& handlerArguments);

    QProcess m_process;
    quint16 m_port = 0;
};
