#include "windows/dialogs/WindowP1b.h"

#include "platform/ImplicitInstance.h"
#include "windows/preferences/WindowP.h"

WindowP1b::WindowP1b() : AddAddressDialog([] { return WindowP().EmailListbox2; }) {}

class WindowP1b& WindowP1b()
{
    return ImplicitInstance<class WindowP1b>::get();
}
