#include "windows/main/Window1.h"

#include "platform/ImplicitInstance.h"

Window1::Window1()
{
    Layout();
    CreateControls();
    AddMenuHandlers();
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
