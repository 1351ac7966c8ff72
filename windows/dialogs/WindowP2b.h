#pragma once

#include "windows/dialogs/EditAddressDialog.h"

// The edit-address dialog of the preferences window's recipient list.
class WindowP2b : public EditAddressDialog {
    Q_OBJECT
public:
    // Filled in by the preferences window when it is built.
    static inline AddressDialogOpener Opener;

private:
    template <typename T> friend class ImplicitInstance;
    WindowP2b();
};

WindowP2b& WindowP2b();
