#pragma once

#include "windows/dialogs/AddressDialog.h"

// A small window that takes one typed e-mail address and adds it to its target list. The window
// classes that serve the different lists differ only in their target.
class AddAddressDialog : public AddressDialog {
    Q_OBJECT
public:
    PushButton* AddButton1 = nullptr;

    void AddButton1_Action();
    void Timer1_Action() override;

    // Whether an address may be added: it holds "@" and ".", has at least five characters and is
    // not in the target list yet.
    static bool IsAcceptable(const QString& text, const ListBox* target);

protected:
    explicit AddAddressDialog(const AddressDialogOpener& opener);
};
