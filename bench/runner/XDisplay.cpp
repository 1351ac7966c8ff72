/*
 * Runs an Xvfb server on name() and waits until it reports that it accepts connections. An empty
 * string from start() means success. The destructor stops the server.
 */
#include "XDisplay.h"

XDisplay::~XDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // The server is asked to terminate and is killed if it has not exited within five seconds.
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(5000);
}

QString XDisplay::start()
{
    // With -displayfd the server writes its display number once it takes connections.
    m_server.start(QStringLiteral("Xvfb"),
                   {name(), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                    QStringLiteral("1")});
    if (!m_server.waitForStarted())
        return QStringLiteral("cannot start Xvfb: ") + m_server.errorString();
    // The loop waits until Xvfb has printed a whole line, allowing up to 15 seconds for each read.
    // On a timeout, its stderr goes into the error.
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(15000))
            return QStringLiteral("Xvfb did not open display %1: %2")
                .arg(name(), QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed());
    }
    return {};
}
