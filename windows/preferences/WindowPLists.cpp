#include "windows/preferences/WindowP.h"

#include "app/StripeRow.h"
#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "windows/dialogs/EditAddressDialog.h"
#include "windows/dialogs/WindowP1a.h"
#include "windows/dialogs/WindowP1b.h"
#include "windows/dialogs/WindowP2a.h"
#include "windows/dialogs/WindowP2b.h"

// The two address tabs work alike; each handler applies the same step to its own tab's controls.
// Nothing here touches the database: the lists are written to it when the window is closed.

namespace {

void removeSelectedRow(ListBox* list)
{
    if (list->listIndex() >= 0)
        list->removeRow(list->listIndex());
}

// The dialog is reached through its accessor for each field, so the first reference builds it.
template <typename Dialog> void editSelectedRow(const ListBox* list, Dialog& (*dialog)())
{
    const int row = list->listIndex();
    if (row < 0)
        return;
    dialog().EditField0->setText(list->cell(row, 0));
    dialog().EditField1->setText(list->cell(row, 0));
    dialog().NumField1->setText(Text::str(row));
}

void followSelection(const ListBox* list, PushButton* edit, PushButton* remove, PushButton* clear)
{
    const bool selected = list->listIndex() >= 0 && list->listCount() >= 1;
    edit->setEnabled(selected);
    remove->setEnabled(selected);
    clear->setEnabled(list->listCount() != 0);
}

} // namespace

void WindowP::OpenDialogsOverThis()
{
    const auto over = []() -> const Window& { return ::WindowP(); };
    WindowP1a::Opener = {[] { return ::WindowP().EmailListbox1; }, over};
    WindowP1b::Opener = {[] { return ::WindowP().EmailListbox2; }, over};
    WindowP2a::Opener = {[] { return ::WindowP().EmailListbox1; }, over};
    WindowP2b::Opener = {[] { return ::WindowP().EmailListbox2; }, over};
}

// A snapshot's rows hold exactly the cells that Restore copies (address, full name and sender
// string; the address alone), so its rows are taken whole, and shared rather than copied.

void WindowP::RestoreButtonE1_Action()
{
    EmailListbox1->deleteAllRows();
    EmailListbox1->addRows(EmailListbox0a->rows());
}

void WindowP::RestoreButtonC1_Action()
{
    EmailListbox2->deleteAllRows();
    EmailListbox2->addRows(EmailListbox0b->rows());
}

void WindowP::ClearButtonE1_Action()
{
    EmailListbox1->deleteAllRows();
}

void WindowP::ClearButtonC1_Action()
{
    EmailListbox2->deleteAllRows();
}

void WindowP::RemoveButtonE1_Action()
{
    removeSelectedRow(EmailListbox1);
}

void WindowP::RemoveButtonC1_Action()
{
    removeSelectedRow(EmailListbox2);
}

void WindowP::AddButtonE1_Action()
{
    WindowP1a().show();
}

void WindowP::AddButtonC1_Action()
{
    WindowP1b().show();
}

void WindowP::EditButtonE1_Action()
{
    editSelectedRow(EmailListbox1, &WindowP2a);
}

void WindowP::EditButtonC1_Action()
{
    editSelectedRow(EmailListbox2, &WindowP2b);
}

void WindowP::TimerE1_Action()
{
    followSelection(EmailListbox1, EditButtonE1, RemoveButtonE1, ClearButtonE1);
}

void WindowP::TimerC1_Action()
{
    followSelection(EmailListbox2, EditButtonC1, RemoveButtonC1, ClearButtonC1);
}

bool WindowP::EmailListbox1_CellBackgroundPaint(Graphics& g, int row, int)
{
    return StripeRow(EmailListbox1, g, row);
}

bool WindowP::EmailListbox2_CellBackgroundPaint(Graphics& g, int row, int)
{
    return StripeRow(EmailListbox2, g, row);
}
