#include "windows/dialogs/Window1a.h"

#include "platform/ImplicitInstance.h"
#include "windows/main/Window1.h"

Window1a::Window1a() : AddAddressDialog([] { return Window1().Listbox1b; }) {}

class Window1a& Window1a()
{
    return ImplicitInstance<class Window1a>::get();
}
