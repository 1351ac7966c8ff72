/*
 * Builds the recipient list's edit-address dialog; WindowP2b() returns its single instance.
 */
#include "windows/dialogs/WindowP2b.h"

#include "platform/widgets/ImplicitInstance.h"

WindowP2b::WindowP2b() : EditAddressDialog(Opener) {}

class WindowP2b& WindowP2b()
{
    return ImplicitInstance<class WindowP2b>::get();
}
