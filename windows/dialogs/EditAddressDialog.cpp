#include "windows/dialogs/EditAddressDialog.h"

#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"

EditAddressDialog::EditAddressDialog(const AddressDialogOpener& opener)
    : AddressDialog(opener, QStringLiteral("Editing an E-mail address..."), 145, 45)
{
    CreateTypedRow(QStringLiteral("New address"));
    OkayButton1 = CreateConfirmButton("OkayButton1", QStringLiteral("Edit"));
    connect(OkayButton1, &PushButton::action, this, &EditAddressDialog::OkayButton1_Action);

    NumField1 = CreateField("NumField1", 20, 75, 40);
    NumField1->setFocusPolicy(Qt::ClickFocus);
    NumField1->hide();

    CreateTimerAndCanvas();

    EditField0 = CreateField("EditField0", 120, 20, 240);
    EditField0->setFocusPolicy(Qt::ClickFocus);
    EditField0->setEnabled(false);
    StaticText2 = CreateLabel("StaticText2", QStringLiteral("Old address"), 20, 20);
}

bool EditAddressDialog::IsAcceptable(const QString& text, const QString& oldAddress, const ListBox* target)
{
    return !SameAddress(text, oldAddress) && LooksLikeAddress(text) && text.length() >= 9 &&
           CountInList(text, target) == 0;
}

void EditAddressDialog::Timer1_Action()
{
    OkayButton1->setEnabled(IsAcceptable(EditField1->text(), EditField0->text(), TargetList()));
}

void EditAddressDialog::OkayButton1_Action()
{
    const QString text = EditField1->text();
    ListBox* target = TargetList();
    // The button follows the text only every quarter second: the text is checked again here.
    if (!IsAcceptable(text, EditField0->text(), target))
        return;
    // The list may have been cleared, restored or reordered since the dialog opened; a row that no
    // longer holds the old address is not the one the user meant to change.
    const int row = Text::toInt32(Text::val(NumField1->text()));
    if (row >= 0 && row < target->listCount() && target->cell(row, 0) == EditField0->text())
        target->setCell(row, 0, text);
    close();
}
