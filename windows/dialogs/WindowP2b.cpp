#include "windows/dialogs/WindowP2b.h"

#include "platform/ImplicitInstance.h"
#include "windows/preferences/WindowP.h"

WindowP2b::WindowP2b() : EditAddressDialog([] { return WindowP().EmailListbox2; }) {}

class WindowP2b& WindowP2b()
{
    return ImplicitInstance<class WindowP2b>::get();
}
