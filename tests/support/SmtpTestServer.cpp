#include "tests/support/SmtpTestServer.h"

#include "tests/support/Patience.h"

#include <QDeadlineTimer>

namespace {
// A start of Python and aiosmtpd, which a busy machine can take long over.
constexpr int startMilliseconds = 2 * Patience;
} // namespace

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

bool SmtpTestServer::startMailbox(const QString& mailbox)
{
    return start({QStringLiteral("aiosmtpd.handlers.Mailbox"), mailbox});
}

bool SmtpTestServer::startWith(const QString& handlerClass)
{
    return start({handlerClass});
}

bool SmtpTestServer::startHolding(const QString& mailbox, std::function<void(const QString&)> held)
{
    m_held = std::move(held);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
        // Only once the port has been read: the lines after it name the messages held.
        while (m_port != 0 && m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("held "))
                m_held(QString::fromUtf8(line.mid(5)));
        }
    });
    return start({QStringLiteral("holding_handler.HoldMessages"), mailbox});
}

void SmtpTestServer::release()
{
    m_process.write("\n");
}

bool SmtpTestServer::start(const QStringList& handlerArguments)
{
    m_port = 0;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(TEST_DATA_DIR "/mail"));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral(TEST_DATA_DIR "/mail/smtp_server.py")} +
                           handlerArguments);
    m_process.start();
    if (!m_process.waitForStarted(Patience))
        return false;

    // The server names its port once it listens; a server that fails ends instead.
    const QDeadlineTimer deadline(startMilliseconds);
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    m_port = m_process.readLine().trimmed().toUShort();
    return m_port != 0;
}

void SmtpTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(Patience)) {
        m_process.kill();
        m_process.waitForFinished(Patience);
    }
}
