#include "tests/support/XSession.h"

#include "tests/support/Patience.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdlib>
#include <string>

namespace {

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(Patience);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

XSession::XSession()
{
    const std::string& display = m_server.readyLine();
    if (display.empty() || display.find_first_not_of("0123456789") != std::string::npos || !m_bus.isReady())
        return;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    m_ready = true;
    m_windowManager =
        std::make_unique<BackgroundProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
}

bool XSession::hasWindowManager()
{
    // Openbox names its check window early in its start, and gives that window the input focus at the
    // end, just before it handles requests: a window mapped before then may never be managed.
    const QRegularExpressionMatch check =
        QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)"))
            .match(output(QStringLiteral("xprop"),
                          {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}));
    return check.hasMatch() &&
           output(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).toULongLong() ==
               check.captured(1).toULongLong(nullptr, 16);
}
