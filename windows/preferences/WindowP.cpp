/*
 * Builds the preferences window in order: frame, controls, then the tabs and dialogs that use
 * those controls.
 */
#include "windows/preferences/WindowP.h"

#include "platform/widgets/ImplicitInstance.h"

WindowP::WindowP()
{
    Layout();
    CreateControls();
    CreateAddressTabs();
    OpenDialogsOverThis();
}

class WindowP& WindowP()
{
    return ImplicitInstance<class WindowP>::get();
}
