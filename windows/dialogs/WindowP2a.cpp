/*
 * Builds the sender list's edit-address dialog; WindowP2a() returns its single instance.
 */
#include "windows/dialogs/WindowP2a.h"

#include "platform/widgets/ImplicitInstance.h"

WindowP2a::WindowP2a() : EditAddressDialog(Opener) {}

class WindowP2a& WindowP2a()
{
    return ImplicitInstance<class WindowP2a>::get();
}
