/*
 * Builds the recipient list's add-address dialog; WindowP1b() returns its single instance.
 */
#include "windows/dialogs/WindowP1b.h"

#include "platform/widgets/ImplicitInstance.h"

WindowP1b::WindowP1b() : AddAddressDialog(Opener) {}

class WindowP1b& WindowP1b()
{
    return ImplicitInstance<class WindowP1b>::get();
}
