#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/Toolbar1.h"
#include "app/core/Mailing.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/TextField.h"
#include "windows/dialogs/AboutWindow.h"
#include "windows/dialogs/Window1a.h"
#include "windows/preferences/WindowP.h"

Window1::Window1()
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    IntroduceToLowerWindows();
}

// A send still under way stops with the window; its record stays for the next start, and a quit no
// longer asks this window about it.
Window1::~Window1()
{
    if (m_mailing)
        App().setQuitCheck({});
}

void Window1::IntroduceToLowerWindows()
{
    WindowP::MainWindow = []() -> Window& { return ::Window1(); };
    // The send list's dialog sits over the preferences window, which stays where this window is.
    Window1a::Opener = {[] { return ::Window1().Listbox1b; }, []() -> const Window& { return WindowP(); }};
    AboutWindow::Owner = {
        []() -> Window& { return ::Window1(); },
        [] { return ::Window1().Toolbar1->visible(); },
        [](bool open) {
            // About may outlive this window at the end of the run.
            if (class Window1* main = ImplicitInstance<class Window1>::existing())
                main->WindowFieldA->setText(open ? QStringLiteral("1") : QStringLiteral("0"));
        },
    };
}

void Window1::AddMenuHandlers()
{
    const std::pair<const char*, bool (Window1::*)()> handlers[] = {
        {"FileQuit", &Window1::FileQuit_Action},
        {"HelpAbout", &Window1::HelpAbout_Action},
        {"HelpGuide", &Window1::HelpGuide_Action},
        {"HelpSupport", &Window1::HelpSupport_Action},
        {"HelpDownload", &Window1::HelpDownload_Action},
        {"HelpCheckUpdate", &Window1::HelpCheckUpdate_Action},
        {"HelpPrefs", &Window1::HelpPrefs_Action},
        {"HelpWeb", &Window1::HelpWeb_Action},
        {"HelpMail", &Window1::HelpMail_Action},
        {"HelpHistory", &Window1::HelpHistory_Action},
        {"FileOpen", &Window1::FileOpen_Action},
    };
    for (const auto& [name, handler] : handlers)
        bindMenuHandler(QLatin1String(name), [this, method = handler] { return (this->*method)(); });
}

class Window1& Window1()
{
    return ImplicitInstance<class Window1>::get();
}
