#pragma once

#include "windows/dialogs/AddressDialog.h"

// A small window that changes the address in column 0 of one row of its target list. The opener
// fills in the old address, the new one (at first the same) and the row; the window classes that
// serve the different lists differ only in their target.
class EditAddressDialog : public AddressDialog {
    Q_OBJECT
public:
    PushButton* OkayButton1 = nullptr;
    // The row being edited, as decimal text.
    TextField* NumField1 = nullptr;
    // The address as the opener found it in that row.
    TextField* EditField0 = nullptr;
    Label* StaticText2 = nullptr;

    void OkayButton1_Action();
    void Timer1_Action() override;

    // Whether an old address may become this text: it differs from the old one, holds "@" and ".",
    // has at least nine characters and is in no row of the target list, the edited row included.
    static bool IsAcceptable(const QString& text, const QString& oldAddress, const ListBox* target);

protected:
    explicit EditAddressDialog(const AddressDialogOpener& opener);
};
