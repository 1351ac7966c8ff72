#pragma once

#include "windows/dialogs/AddAddressDialog.h"

// The add-address dialog of the main window's send list.
class Window1a : public AddAddressDialog {
    Q_OBJECT
public:
    // Filled in by the main window when it is built.
    static inline AddressDialogOpener Opener;

private:
    template <typename T> friend class ImplicitInstance;
    Window1a();
};

Window1a& Window1a();
