#pragma once

#include "windows/dialogs/EditAddressDialog.h"

// The edit-address dialog of the preferences window's sender list. It changes the address only;
// the row's full name and sender string stay as they were.
class WindowP2a : public EditAddressDialog {
    Q_OBJECT
public:
    // Filled in by the preferences window when it is built.
    static inline AddressDialogOpener Opener;

private:
    template <typename T> friend class ImplicitInstance;
    WindowP2a();
};

WindowP2a& WindowP2a();
