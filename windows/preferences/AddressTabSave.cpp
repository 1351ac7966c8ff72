#include "windows/preferences/WindowP.h"

#include "app/App.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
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

void WindowP::UpdateEmail1()
{
    if (!Email1ReadError.isEmpty())
        return;
    rewriteTable(QStringLiteral("Email1"), EmailListbox1,
                 {QStringLiteral("EAddress"), QStringLiteral("FullName"), QStringLiteral("AddName")});
}

void WindowP::UpdateEmail2()
{
    if (!Email2ReadError.isEmpty())
        return;
    rewriteTable(QStringLiteral("Email2"), EmailListbox2, {QStringLiteral("EAddress")});
}

void WindowP::ReportUnreadLists()
{
    QStringList lists;
    if (!Email1ReadError.isEmpty())
        lists << QStringLiteral("Senders (E-mail 1): ") + Email1ReadError;
    if (!Email2ReadError.isEmpty())
        lists << QStringLiteral("Recipients (E-mail 2): ") + Email2ReadError;
    if (lists.isEmpty())
        return;
    const QString why =
        lists.size() == 1
            ? QStringLiteral(
                  "This address list was not saved, because it could not be read from the database "
                  "when the preferences window opened. The addresses stored for it are kept as "
                  "they were.")
            : QStringLiteral("These address lists were not saved, because they could not be read from the "
                             "database when the preferences window opened. The addresses stored for them are "
                             "kept as they were.");
    Dialogs::messageBox(why + Text::endOfLine() + Text::endOfLine() + lists.join(Text::endOfLine()) +
                        Text::endOfLine() + Text::endOfLine() + App().DatabaseFileNote());
}
