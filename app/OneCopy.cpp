#include "app/App.h"

#include "platform/Dialogs.h"
#include "platform/ImplicitInstance.h"
#include "platform/SingleInstance.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QMainWindow>

using namespace std::chrono_literals;

// Two copies on one support folder would each save their own view of the settings and addresses
// over the other's.
bool App::BecomeTheOnlyCopy()
{
    m_singleInstance = std::make_unique<SingleInstance>(AppTitle, *dFdr);
    switch (m_singleInstance->start(3s)) {
    case SingleInstance::Start::First:
        connect(m_singleInstance.get(), &SingleInstance::comeToFrontRequested, this, &App::ComeToFront);
        return true;
    case SingleInstance::Start::OtherAnswered:
        break;
    case SingleInstance::Start::OtherSilent:
        Dialogs::messageBox(AppTitle + QStringLiteral(" is already running."));
        break;
    }
    m_singleInstance.reset();
    quit(0);
    return false;
}

void App::ComeToFront()
{
    if (isQuitting())
        return;
    // The window the user last worked in; while the preferences window is open it stands in for the
    // hidden main window.
    Window* window = Window::frontmost();
    for (Window* candidate : {static_cast<Window*>(ImplicitInstance<class Window1>::existing()),
                              static_cast<Window*>(ImplicitInstance<class WindowP>::existing())}) {
        if (!window && candidate && candidate->isVisible())
            window = candidate;
    }
    if (!window)
        return;
    window->frame()->setWindowState(window->frame()->windowState() & ~Qt::WindowMinimized);
    window->show();
}
