#pragma once

#include "windows/dialogs/AddAddressDialog.h"

// The add-address dialog of the preferences window's recipient list.
class WindowP1b : public AddAddressDialog {
    Q_OBJECT
public:
    // Filled in by the preferences window when it is built.
    static inline AddressDialogOpener Opener;

private:
    template <typename T> friend class ImplicitInstance;
    WindowP1b();
};

WindowP1b& WindowP1b();
