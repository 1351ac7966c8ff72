#include "tests/support/SmtpTestServer.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
constexpr int startMilliseconds = 15000;
constexpr int stopMilliseconds = 5000;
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

quint16 SmtpTestServer::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool SmtpTestServer::start(const QStringList& handlerArguments)
{
    m_port = freePort();
    if (m_port == 0)
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(TEST_DATA_DIR "/mail"));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                                       QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                                       QStringLiteral("-c")} +
                           handlerArguments);
    m_process.start();
    if (!m_process.waitForStarted())
        return false;

    const QDeadlineTimer deadline(startMilliseconds);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void SmtpTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(stopMilliseconds)) {
        m_process.kill();
        m_process.waitForFinished(stopMilliseconds);
    }
}
