#pragma once

#include <QProcess>
#include <QString>

// Xvfb on the benchmarks' own display, for as long as this lives.
class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Empty once the server takes connections, else why it does not.
    QString start();
    static QString name() { return QStringLiteral(":84"); }

private:
    QProcess m_server;
};
