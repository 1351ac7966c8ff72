/*
 * Runs the program's start-up steps in a fixed order and undoes them at the end. Startup registers
 * the file types, creates the application object, gives it its windows and menu bar, binds the
 * application's "FileNew" handler, and starts the application. Only then does it build the main
 * window, unless the start asked to quit. Shutdown releases the ImplicitInstance of each dialog
 * and window, deletes the application object, and drops the address database's head start last.
 */
#include "startup/Startup.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/core/AddressDatabase.h"
#include "app/core/FileTypes.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/MenuDispatcher.h"
#include "windows/dialogs/AboutWindow.h"
#include "windows/dialogs/Window1a.h"
#include "windows/dialogs/WindowP1a.h"
#include "windows/dialogs/WindowP1b.h"
#include "windows/dialogs/WindowP2a.h"
#include "windows/dialogs/WindowP2b.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

void Startup()
{
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
    App().start();
    // A failed start (the database could not be opened) has asked to quit; no window follows.
    if (!App().isQuitting())
        MakeDefaultView();
}

void InitFileTypes()
{
    FileTypes::Initialize();
}

void NewAppInstance()
{
    new class App();
    // While the preferences window is open it stands in for the hidden main window.
    App().setWindows({[]() -> Window& { return Window1(); },
                      [] {
                          return std::vector<Window*>{ImplicitInstance<class Window1>::existing(),
                                                      ImplicitInstance<class WindowP>::existing()};
                      }});
    MenuBar1();
}

void ApplicationAddMenuHandlers()
{
    MenuDispatcher::bindApplicationHandler(QStringLiteral("FileNew"), [] { return App().FileNew_Action(); });
}

void MakeDefaultView()
{
    Window1();
}

void Shutdown()
{
    ImplicitInstance<class Window1a>::release();
    ImplicitInstance<class WindowP1a>::release();
    ImplicitInstance<class WindowP1b>::release();
    ImplicitInstance<class WindowP2a>::release();
    ImplicitInstance<class WindowP2b>::release();
    ImplicitInstance<class AboutWindow>::release();
    ImplicitInstance<class Window1>::release();
    ImplicitInstance<class WindowP>::release();
    // The windows above are released first, while the application object they were set up with
    // still exists.
    delete &App();
    DropAddressDatabaseHeadStart();
}
