#include "windows/preferences/WindowP.h"

#include "platform/ImplicitInstance.h"

WindowP::WindowP()
{
    Layout();
    CreateControls();
}

class WindowP& WindowP()
{
    return ImplicitInstance<class WindowP>::get();
}
