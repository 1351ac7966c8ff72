#include "tests/support/XSession.h"

#include "tests/support/Patience.h"

#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(Patience);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void endProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

XSession::XSession()
{
    // The server writes the display number it took to this pipe once it accepts connections.
    int ready[2];
    if (pipe(ready) != 0)
        return;
    m_server = fork();
    if (m_server == 0) {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-displayfd", fd.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string answer;
    char c;
    ssize_t got;
    while ((got = read(ready[0], &c, 1)) == 1 || (got < 0 && errno == EINTR)) {
        if (got == 1 && c == '\n')
            break;
        if (got == 1)
            answer += c;
    }
    close(ready[0]);
    if (m_server < 0 || answer.empty() || answer.find_first_not_of("0123456789") != std::string::npos)
        return;
    const std::string name = ":" + answer;
    setenv("DISPLAY", name.c_str(), 1);
    m_ready = true;
    m_windowManager = fork();
    if (m_windowManager == 0) {
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
}

XSession::~XSession()
{
    endProcess(m_windowManager);
    endProcess(m_server);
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
