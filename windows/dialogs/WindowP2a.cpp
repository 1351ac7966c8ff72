#include "windows/dialogs/WindowP2a.h"

#include "platform/ImplicitInstance.h"
#include "windows/preferences/WindowP.h"

WindowP2a::WindowP2a() : EditAddressDialog([] { return WindowP().EmailListbox1; }) {}

class WindowP2a& WindowP2a()
{
    return ImplicitInstance<class WindowP2a>::get();
}
