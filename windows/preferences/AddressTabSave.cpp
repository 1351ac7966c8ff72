#include "windows/preferences/AddressTab.h"

#include "app/App.h"
#include "platform/widgets/ListBox.h"

// The savepoint lies inside the one transaction in which Close saves both tables: a table whose rewrite
// failed keeps its old rows and the user is told, rather than ending up with a table that lost some of
// the list, and the other table is still written.
void AddressTab::Save() const
{
    if (ReadError.isEmpty() && !RewriteAddressTable(*App().myDB2, m_table.table, m_controls.list->rows()))
        App().DisplayDatabaseError2(false);
}

QString AddressTab::UnreadNote() const
{
    return ReadError.isEmpty() ? QString() : m_table.caption + QStringLiteral(": ") + ReadError;
}
