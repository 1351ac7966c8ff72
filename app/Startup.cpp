/*
 * Runs the program's start and end. The application object and its menu bar come before its
 * handlers and start(), and the main window is made last unless the start asked to quit. _Shutdown
 * releases the implicit window instances, then deletes the application object, then drops any
 * database opened ahead.
 */
#include "app/Startup.h"

#include "app/AddressDatabase.h"
#include "app/App.h"
#include "app/FileTypes.h"
#include "app/MenuBar1.h"
#include "platform/ImplicitInstance.h"
#include "platform/MenuDispatcher.h"
#include "windows/dialogs/AboutWindow.h"
#include "windows/dialogs/Window1a.h"
#include "windows/dialogs/WindowP1a.h"
#include "windows/dialogs/WindowP1b.h"
#include "windows/dialogs/WindowP2a.h"
#include "windows/dialogs/WindowP2b.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

void _Startup()
{
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    App().start();
    // A failed start (the database could not be opened) has asked to quit; no window follows.
    if (!App().isQuitting())
        _MakeDefaultView();
}

void _InitFileTypes()
{
    FileTypes::_Initialize();
}

void _NewAppInstance()
{
    new class App();
    MenuBar1();
}

void _ApplicationAddMenuHandlers()
{
    // App() is looked up each time the item is chosen, not when it is bound.
    MenuDispatcher::bindApplicationHandler(QStringLiteral("FileNew"), [] { return App()._FileNew_Action(); });
}

void _MakeDefaultView()
{
    Window1();
}

void _Shutdown()
{
    ImplicitInstance<class Window1a>::release();
    ImplicitInstance<class WindowP1a>::release();
    ImplicitInstance<class WindowP1b>::release();
    ImplicitInstance<class WindowP2a>::release();
    ImplicitInstance<class WindowP2b>::release();
    ImplicitInstance<class AboutWindow>::release();
    ImplicitInstance<class Window1>::release();
    ImplicitInstance<class WindowP>::release();
    // This is the object made by new in _NewAppInstance, reached through App().
    delete &App();
    DropAddressDatabaseHeadStart();
}
