#pragma once

#include "windows/dialogs/EditAddressDialog.h"

// The edit-address dialog of the preferences window's recipient list.
class WindowP2b : public EditAddressDialog {
    Q_OBJECT
private:
    template <typename T> friend class ImplicitInstance;
    WindowP2b();
};

WindowP2b& WindowP2b();
