/*
 * Wraps the Qt event loop with a process-wide instance pointer, a quit path that raises onClose at
 * most once, and lookup of the executable and its bundle's Resources folder. The constructor
 * registers the object as the instance and lets lastWindowClosed decide about quitting. Once quit
 * has run, a later exec returns 0 at once instead of entering the loop. A test path can replace
 * the executable path that resourcesFolder starts from.
 */
#include "platform/Application.h"

#include <QApplication>
#include <QFontMetrics>

namespace {
Application* g_instance = nullptr;
QString g_executableOverride;
} // namespace

Application::Application()
{
    g_instance = this;
    // Qt's own quit on last window is off, so closing the last window quits only when m_autoQuit
    // is set.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &Application::lastWindowClosed);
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
    if (m_quitting)
        return;
    m_quitting = true;
    if (!m_closeRaised) {
        m_closeRaised = true;
        onClose();
    }
    QCoreApplication::exit(code);
}

void Application::newDocument()
{
    onNewDocument();
}

void Application::loadFonts()
{
    // The measured rectangle is discarded; the call is made only for the work of measuring with
    // the default font.
    QFontMetrics(QApplication::font()).boundingRect(QStringLiteral("Ag"));
}

QString Application::longVersion() const
{
    return QCoreApplication::applicationVersion();
}

FolderItem Application::executableFile()
{
    if (!g_executableOverride.isEmpty())
        return FolderItem(g_executableOverride);
    return FolderItem(QCoreApplication::applicationFilePath());
}

std::optional<FolderItem> Application::resourcesFolder()
{
    // Two levels up from the executable: for Name.app/Contents/MacOS/Name that is Contents, whose
    // Resources child is returned only when it is a folder.
    auto contents = executableFile().parent();
    if (contents)
        contents = contents->parent();
    if (!contents)
        return std::nullopt;
    const FolderItem resources = contents->child(QStringLiteral("Resources"));
    if (!resources.isFolder())
        return std::nullopt;
    return resources;
}

void Application::setExecutableFileForTesting(const QString& path)
{
    g_executableOverride = path;
}

void Application::lastWindowClosed()
{
    if (m_autoQuit && !isQuitting())
        quit(0);
}
