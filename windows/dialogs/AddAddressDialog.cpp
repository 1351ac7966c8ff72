/*
 * Adds one typed e-mail address to the subclass's target list. The constructor builds the typed
 * row, a disabled Add button, and last the timer and status canvas, because the timer's handler
 * uses all three. On each tick, the timer re-checks the text, shows an ok or not-ok picture, and
 * enables Add only for an acceptable address. Add checks again, then fills an empty last row or
 * appends a new one.
 */
#include "windows/dialogs/AddAddressDialog.h"

#include "app/NamedPictures.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"

AddAddressDialog::AddAddressDialog(const AddressDialogOpener& opener)
    : AddressDialog(opener, QStringLiteral("Adding a new E-mail address..."), 120, 20)
{
    CreateTypedRow(QStringLiteral("E-mail address"));
    AddButton1 = CreateConfirmButton("AddButton1", QStringLiteral("Add"));
    connect(AddButton1, &PushButton::action, this, &AddAddressDialog::AddButton1_Action);
    CreateTimerAndCanvas();
}

bool AddAddressDialog::IsAcceptable(const QString& text, const ListBox* target)
{
    return CountInList(text, target) == 0 && LooksLikeAddress(text) && text.length() >= 5;
}

void AddAddressDialog::Timer1_Action()
{
    const QString t = EditField1->text();
    const ListBox* target = TargetList();
    const bool listed = CountInList(t, target) >= 1;
    // Text that is not address-like shows no picture. An address-like one shows the not-ok picture
    // when already listed, even if it is too short to add.
    if (!LooksLikeAddress(t))
        Canvas1->setBackdrop(nullptr);
    else
        Canvas1->setBackdrop(listed ? NotOkay() : Okay());
    AddButton1->setEnabled(IsAcceptable(t, target));
}

void AddAddressDialog::AddButton1_Action()
{
    const QString text = EditField1->text();
    ListBox* target = TargetList();
    // The button follows the text only every quarter second: the text is checked again here.
    if (text.isEmpty() || !IsAcceptable(text, target))
        return;
    // An existing last row whose first cell is empty is filled in rather than followed by a new
    // row. With an empty list the index fails the range check, and a row is added.
    const int r = target->lastIndex();
    if (r >= 0 && r < target->listCount() && target->cell(r, 0).isEmpty())
        target->setCell(r, 0, text);
    else
        target->addRow(text);
    close();
}
