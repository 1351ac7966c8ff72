#include "windows/dialogs/WindowP1a.h"

#include "platform/ImplicitInstance.h"
#include "windows/preferences/WindowP.h"

WindowP1a::WindowP1a() : AddAddressDialog([] { return WindowP().EmailListbox1; }) {}

class WindowP1a& WindowP1a()
{
    return ImplicitInstance<class WindowP1a>::get();
}
