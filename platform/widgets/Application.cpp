#include "platform/widgets/Application.h"

#include "platform/core/TerminationSignal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
Application* g_instance = nullptr;
// Past the program's own two seconds from the request to its end.
constexpr auto endingGrace = 5s;
} // namespace

Application::Application()
{
    g_instance = this;
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &Application::lastWindowClosed);
    connect(new TerminationSignal(this), &TerminationSignal::received, this, &Application::terminate);
}

Application::~Application()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::instance()
{
    return g_instance;
}

void Application::start()
{
    onOpen();
}

int Application::exec()
{
    if (m_quitting)
        return 0;
    return QApplication::exec();
}

void Application::quit(int code)
{
    if (m_quitting || (!m_quitPending && !mayQuitNow([this, code] { quit(code); })))
        return;
    m_quitting = true;
    if (!m_closeRaised) {
        m_closeRaised = true;
        onClose();
    }
    QCoreApplication::exit(code);
}

void Application::terminate()
{
    if (m_quitting || m_ending)
        return;
    m_ending = true;
    m_endingDeadline = std::chrono::steady_clock::now() + endingGrace;
    onTerminate();
    // The program ends within a few seconds whatever it does meanwhile: a quit held up under the event
    // loop of a box is ended with that box.
    QTimer::singleShot(endingGrace, this, [this] { quit(0); });
}

bool Application::mayQuitNow(std::function<void()> resume)
{
    if (m_quitPending)
        return true;
    // The check may be replaced while it runs.
    const QuitCheck check = m_quitCheck;
    m_quitPending = !check || check(std::move(resume), m_ending);
    return m_quitPending;
}

void Application::newDocument()
{
    onNewDocument();
}

void Application::loadFonts()
{
    QFontMetrics(QApplication::font()).boundingRect(QStringLiteral("Ag"));
}

QString Application::longVersion() const
{
    return QCoreApplication::applicationVersion();
}

void Application::lastWindowClosed()
{
    if (m_autoQuit && !isQuitting())
        quit(0);
}
