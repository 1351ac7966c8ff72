/*
 * Builds the send list's add-address dialog; Window1a() returns its single instance.
 */
#include "windows/dialogs/Window1a.h"

#include "platform/widgets/ImplicitInstance.h"

Window1a::Window1a() : AddAddressDialog(Opener) {}

class Window1a& Window1a()
{
    return ImplicitInstance<class Window1a>::get();
}
