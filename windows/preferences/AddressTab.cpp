#include "windows/preferences/AddressTab.h"

#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "windows/dialogs/AddAddressDialog.h"
#include "windows/dialogs/EditAddressDialog.h"

AddressTab::AddressTab(const Controls& controls, const Table& table, AddDialog addDialog,
                       EditDialog editDialog)
    : m_controls(controls), m_table(table), m_addDialog(addDialog), m_editDialog(editDialog)
{}

// A snapshot's rows hold exactly the cells that Restore copies (address, full name and sender
// string; the address alone), so its rows are taken whole, and shared rather than copied.
void AddressTab::Restore()
{
    m_controls.list->deleteAllRows();
    m_controls.list->addRows(m_controls.snapshot->rows());
}

void AddressTab::Clear()
{
    m_controls.list->deleteAllRows();
}

void AddressTab::RemoveSelected()
{
    ListBox* list = m_controls.list;
    if (list->listIndex() >= 0)
        list->removeRow(list->listIndex());
}

void AddressTab::AddNew()
{
    m_addDialog().show();
}

// The dialog is reached through its accessor for each field, so the first reference builds it.
void AddressTab::EditSelected()
{
    const ListBox* list = m_controls.list;
    const int row = list->listIndex();
    if (row < 0)
        return;
    m_editDialog().EditField0->setText(list->cell(row, 0));
    m_editDialog().EditField1->setText(list->cell(row, 0));
    m_editDialog().NumField1->setText(Text::str(row));
}

void AddressTab::FollowSelection()
{
    const ListBox* list = m_controls.list;
    const bool selected = list->listIndex() >= 0 && list->listCount() >= 1;
    m_controls.edit->setEnabled(selected);
    m_controls.remove->setEnabled(selected);
    m_controls.clear->setEnabled(list->listCount() != 0);
}
