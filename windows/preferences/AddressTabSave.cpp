#include "windows/preferences/AddressTab.h"

#include "app/App.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"

namespace {

DatabaseResult replaceRows(EmbeddedDatabase& db, const QString& table, const ListBox* list,
                           const QStringList& columns)
{
    if (DatabaseResult deleted = db.sqlExecute(QStringLiteral("DELETE FROM ") + table); !deleted)
        return deleted;
    // Read in place: a table of many rows is written without copying a cell.
    const QList<QStringList>& rows = list->rows();
    return db.insertRecords(table, columns, rows.size(), [&rows](qsizetype row, int column) {
        const QStringList& cells = rows.at(row);
        return column < cells.size() ? Text::trim(QStringView(cells.at(column))) : QStringView();
    });
}

// Replaces the rows of a table by the rows of a list, cell k going to column k. The delete and the
// inserts form one savepoint: when any of them fails the table keeps its old rows, and the user is
// told, rather than ending up with a table that lost some of the list; the other table is still
// written. The savepoint lies inside the one transaction in which Close saves both tables.
void rewriteTable(const QString& table, const ListBox* list, const QStringList& columns)
{
    EmbeddedDatabase& db = *App().myDB2;
    ScopedTransaction savepoint(db, QStringLiteral("rewrite_") + table);
    if (savepoint.begun() && replaceRows(db, table, list, columns) && savepoint.commit())
        return;
    // This table's rewrite alone is undone, before the user hears of it.
    savepoint.rollback();
    App().DisplayDatabaseError2(false);
}

} // namespace

void AddressTab::Save() const
{
    if (ReadError.isEmpty())
        rewriteTable(m_table.name, m_controls.list, m_table.columns);
}

QString AddressTab::UnreadNote() const
{
    return ReadError.isEmpty() ? QString() : m_table.caption + QStringLiteral(": ") + ReadError;
}
