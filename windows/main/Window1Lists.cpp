#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/StripeRow.h"
#include "app/core/AddressDatabase.h"
#include "platform/core/RecordSet.h"
#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/TextField.h"
#include "windows/dialogs/Window1a.h"

#include <utility>

void Window1::PopulateListBox(ListBox* list, RecordSet* rs)
{
    list->deleteAllRows();
    // All rows at once, each as the texts of its fields: a list takes many rows far faster in one go
    // than one by one.
    list->addRows(rs->readToEnd());
    if (list->sortedColumn() > -1)
        list->sort();
}

bool Window1::LoadList(ListBox* list, const QString& sql, std::optional<QueryRows> readAtStart)
{
    std::unique_ptr<RecordSet> rs =
        readAtStart ? std::make_unique<RecordSet>(std::move(*readAtStart)) : App().myDB2->sqlSelect(sql);
    if (!rs) {
        // An unreadable table leaves the list empty; the user hears of it once, not per list.
        if (!m_databaseErrorShown) {
            m_databaseErrorShown = true;
            App().DisplayDatabaseError2(false);
        }
        return false;
    }
    PopulateListBox(list, rs.get());
    rs->close();
    return true;
}

StoredAddressRows& Window1::StoredRows()
{
    if (!m_storedRows)
        m_storedRows = TakeStoredAddressRows(*App().myDB2);
    return *m_storedRows;
}

void Window1::Listbox1a_Open()
{
    Listbox1a->deleteAllRows();
    LoadList(Listbox1a, StoredRecipientsQuery, std::exchange(StoredRows().recipients, std::nullopt));
}

void Window1::PopupMenuA1_Open()
{
    Listbox0a->deleteAllRows();
    LoadList(Listbox0a, StoredSendersQuery, std::exchange(StoredRows().senders, std::nullopt));
    PopupMenuA1->deleteAllRows();
    PopupMenuA1->addRow(QStringLiteral("- Choose one -"));
    for (int i = 0; i < Listbox0a->listCount(); ++i)
        PopupMenuA1->addRow(Listbox0a->cell(i, 0));
    PopupMenuA1->setListIndex(0);
    ListboxA1->deleteAllRows();
    ListboxA1->addRow(QStringLiteral("- Choose one -"));
    // The loaded rows hold the three cells the mirror takes: address, full name, sender string.
    ListboxA1->addRows(Listbox0a->rows());
}

void Window1::PopupMenuA1_Change()
{
    const int r = PopupMenuA1->listIndex();
    if (r < 1)
        return;
    // A sender added by hand has no stored sender string; it sends from its bare address.
    const QString senderString = ListboxA1->cell(r, 2);
    AddressFieldA1->setText(Text::trim(senderString).isEmpty() ? ListboxA1->cell(r, 0) : senderString);
    AddressFieldA2->setText(ListboxA1->cell(r, 1));
    AddressFieldA2->setHelpTag(QStringLiteral("Full name for ") + ListboxA1->cell(r, 0));
}

void Window1::AddButtonA1_Action()
{
    if (Listbox1a->listCount() >= 1 && Listbox1a->listIndex() >= 0)
        Listbox1b->addRow(Listbox1a->cell(Listbox1a->listIndex(), 0));
}

void Window1::AddButtonA2_Action()
{
    if (Listbox1a->listCount() < 1)
        return;
    Listbox1b->addRows(Listbox1a->rowsOfColumn(0));
}

void Window1::DelButtonA1_Action()
{
    if (Listbox1b->listCount() >= 1 && Listbox1b->listIndex() >= 0)
        Listbox1b->removeRow(Listbox1b->listIndex());
}

void Window1::DelButtonA2_Action()
{
    if (Listbox1b->listCount() >= 1)
        Listbox1b->deleteAllRows();
}

void Window1::NewButtonA1_Action()
{
    Window1a().show();
}

bool Window1::Listbox1a_CellBackgroundPaint(Graphics& g, int row, int)
{
    return StripeRow(Listbox1a, g, row);
}

bool Window1::Listbox1b_CellBackgroundPaint(Graphics& g, int row, int)
{
    return StripeRow(Listbox1b, g, row);
}
