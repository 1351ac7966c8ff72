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
        {"FileQuit", &Window1::_FileQuit_Action},
        {"HelpAbout", &Window1::_HelpAbout_Action},
        {"HelpGuide", &Window1::_HelpGuide_Action},
        {"HelpSupport", &Window1::_HelpSupport_Action},
        {"HelpDownload", &Window1::_HelpDownload_Action},
        {"HelpCheckUpdate", &Window1::_HelpCheckUpdate_Action},
        {"HelpPrefs", &Window1::_HelpPrefs_Action},
        {"HelpWeb", &Window1::_HelpWeb_Action},
        {"HelpMail", &Window1::_HelpMail_Action},
        {"HelpHistory", &Window1::_HelpHistory_Action},
        {"FileOpen", &Window1::_FileOpen_Action},
    };
    for (const auto& [name, handler] : handlers)
        bindMenuHandler(QLatin1String(name), [this, handler] { return (this->*handler)(); });
}

class Window1& Window1()
{
    return ImplicitInstance<class Window1>::get();
}
