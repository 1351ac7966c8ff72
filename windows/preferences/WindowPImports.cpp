#include "windows/preferences/WindowP.h"

#include "app/core/ScriptBridges.h"
#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextArea.h"

// The scripts join their items with ", ". Items are counted by "," but taken by ", ", so the space
// after each comma goes with the separator; the scripts keep commas out of the items themselves.

void WindowP::AddButtonE2_Action()
{
    EmailButton1->push();
}

void WindowP::EmailButton1_Action()
{
    TextAreaE1->setText(Text::trim(Mail_EmailAddresses({})));
    TextAreaE2->setText(Text::trim(Mail_FullName({})));
    const int first = EmailListbox1->listCount();

    const QString addresses = TextAreaE1->text();
    const int addressCount = Text::countFields(addresses, QStringLiteral(","));
    for (int i = 1; i <= addressCount; ++i)
        EmailListbox1->addRow(Text::nthField(addresses, QStringLiteral(", "), i));

    // The i-th name belongs to the i-th new address; a name without one is dropped.
    const QString names = TextAreaE2->text();
    const int nameCount = Text::countFields(names, QStringLiteral(","));
    for (int i = 1; i <= nameCount; ++i) {
        const int row = first + i - 1;
        if (row < EmailListbox1->listCount())
            EmailListbox1->setCell(row, 1, Text::nthField(names, QStringLiteral(", "), i));
    }

    // The sender string Mail gets is built here only, so every row has it rebuilt, old ones too.
    for (int i = 0; i < EmailListbox1->listCount(); ++i)
        EmailListbox1->setCell(i, 2,
                               EmailListbox1->cell(i, 1) + QStringLiteral(" <") + EmailListbox1->cell(i, 0) +
                                   QStringLiteral(">"));
}

void WindowP::AddButtonC2_Action()
{
    AddressButton1->push();
}

// Address book items may have spaces next to their commas; no address holds a space, so every one
// goes.
void WindowP::AddressButton1_Action()
{
    const QString s = AddressBookMail({});
    const int n = Text::countFields(s, QStringLiteral(","));
    for (int i = 1; i <= n; ++i)
        EmailListbox2->addRow(
            Text::replaceAll(Text::nthField(s, QStringLiteral(","), i), QStringLiteral(" "), QString()));
}
