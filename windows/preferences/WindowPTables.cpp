#include "windows/preferences/WindowP.h"

#include "app/App.h"
#include "platform/DatabaseRecord.h"
#include "platform/EmbeddedDatabase.h"
#include "platform/ListBox.h"
#include "platform/Text.h"

namespace {

// Replaces the rows of a table by the rows of a list, cell k going to column k. The delete and the
// inserts form one transaction: when any of them fails the table keeps its old rows, and the user
// is told, rather than ending up with a table that lost some of the list.
void rewriteTable(const QString& table, const ListBox* list, const QStringList& columns)
{
    EmbeddedDatabase& db = *App().myDB2;
    db.sqlExecute(QStringLiteral("BEGIN"));
    if (db.error()) {
        App().DisplayDatabaseError2(true);
        return;
    }
    db.sqlExecute(QStringLiteral("DELETE FROM ") + table);
    if (db.error()) {
        App().DisplayDatabaseError2(true);
        return;
    }
    for (int i = 0; i <= list->listCount() - 1; ++i) {
        DatabaseRecord record;
        for (int column = 0; column < columns.size(); ++column)
            record.setColumn(columns.at(column), Text::trim(list->cell(i, column)));
        db.insertRecord(table, record);
        if (db.error()) {
            App().DisplayDatabaseError2(true);
            return;
        }
    }
    db.commit();
    if (db.error())
        App().DisplayDatabaseError2(true);
}

} // namespace

void WindowP::UpdateEmail1()
{
    rewriteTable(QStringLiteral("Email1"), EmailListbox1,
                 {QStringLiteral("EAddress"), QStringLiteral("FullName"), QStringLiteral("AddName")});
}

void WindowP::UpdateEmail2()
{
    rewriteTable(QStringLiteral("Email2"), EmailListbox2, {QStringLiteral("EAddress")});
}
