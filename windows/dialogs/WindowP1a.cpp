/*
 * Builds an add-address dialog from Opener; WindowP1a() returns its single instance.
 */
#include "windows/dialogs/WindowP1a.h"

#include "platform/widgets/ImplicitInstance.h"

WindowP1a::WindowP1a() : AddAddressDialog(Opener) {}

class WindowP1a& WindowP1a()
{
    return ImplicitInstance<class WindowP1a>::get();
}
