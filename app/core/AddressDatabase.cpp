#include "app/core/AddressDatabase.h"

#include "BuildSettings.h"
#include "app/core/SupportFolder.h"
#include "platform/core/Text.h"

namespace {

struct CreateStatement {
    const char* sql;
    // "Group" is a reserved word: that statement always fails, so its table is never made, and nothing
    // uses it.
    bool failsAlways = false;
};

const CreateStatement CreateStatements[] = {
    {"create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, FullName Text, AddName Text, x1 "
     "Text, x2 "
     "Text, x3 Text)"},
    {"create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text)"},
    {"create table Group (ID Integer NOT NULL PRIMARY KEY, Name Text, x1 Text, x2 Text, x3 Text, x4 Text, x5 "
     "Text)",
     true},
    {"create table Unknown1 (ID Integer NOT NULL PRIMARY KEY, x1 Text, x2 Text, x3 Text, x4 Text, x5 Text, "
     "theDate "
     "Date, theTime Timestamp)"},
    {"create table Unknown2 (ID Integer NOT NULL PRIMARY KEY, x1 Text, x2 Text, x3 Text, x4 Text, x5 Text, "
     "theDate "
     "Date, theTime Timestamp)"},
};

struct TableColumns {
    QString table;
    QStringList columns;
};

TableColumns columnsOf(AddressTable table)
{
    if (table == AddressTable::Senders)
        return {QStringLiteral("Email1"),
                {QStringLiteral("EAddress"), QStringLiteral("FullName"), QStringLiteral("AddName")}};
    return {QStringLiteral("Email2"), {QStringLiteral("EAddress")}};
}

DatabaseResult replaceRows(EmbeddedDatabase& db, const TableColumns& target, const QList<QStringList>& rows)
{
    if (DatabaseResult deleted = db.sqlExecute(QStringLiteral("DELETE FROM ") + target.table); !deleted)
        return deleted;
    // Read in place: a table of many rows is written without copying a cell.
    return db.insertRecords(target.table, target.columns, rows.size(), [&rows](qsizetype row, int column) {
        const QStringList& cells = rows.at(row);
        return column < cells.size() ? Text::trim(QStringView(cells.at(column))) : QStringView();
    });
}

std::unique_ptr<EmbeddedDatabase>& headStart()
{
    static std::unique_ptr<EmbeddedDatabase> database;
    return database;
}

} // namespace

FolderItem AddressDatabaseFile(const FolderItem& supportFolder)
{
    return supportFolder.child(QStringLiteral("vellodrin"));
}

void SetUpAddressDatabase(EmbeddedDatabase& db, const FolderItem& supportFolder)
{
    db.setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
    db.setDatabaseFile(AddressDatabaseFile(supportFolder));
    db.setAutoCommit(true);
    // Another program reading the file holds it only briefly; waiting spares the user an error.
    db.setBusyTimeout(5000);
}

DatabaseResult CreateAddressTables(EmbeddedDatabase& db)
{
    for (const CreateStatement& statement : CreateStatements) {
        DatabaseResult result = db.sqlExecute(QString::fromLatin1(statement.sql));
        if (!result && !statement.failsAlways)
            return result;
    }
    return {};
}

QString AddressTableQuery(AddressTable table)
{
    return table == AddressTable::Senders ? QStringLiteral("SELECT EAddress,FullName,AddName FROM Email1")
                                          : QStringLiteral("SELECT EAddress FROM Email2");
}

DatabaseResult RewriteAddressTable(EmbeddedDatabase& db, AddressTable table, const QList<QStringList>& rows)
{
    const TableColumns target = columnsOf(table);
    ScopedTransaction savepoint(db, QStringLiteral("rewrite_") + target.table);
    if (!savepoint.begun())
        return savepoint.begun();
    DatabaseResult result = replaceRows(db, target, rows);
    if (result)
        result = savepoint.commit();
    // This table's rewrite alone is undone, before the caller tells of it.
    if (!result)
        savepoint.rollback();
    return result;
}

QString StartOpeningAddressDatabase()
{
    QString refusal;
    // A refused folder is not read at all; a loose one of the user's own is made private first, as
    // start-up makes it. A new or empty file is made a database at the opening step itself.
    const std::optional<FolderItem> supportFolder = KeptSupportFolder(SupportFolder(), refusal);
    if (!supportFolder)
        return refusal;
    const FolderItem file = AddressDatabaseFile(*supportFolder);
    if (!file.exists() || file.isFolder() || file.length() == 0)
        return {};
    auto db = std::make_unique<EmbeddedDatabase>();
    SetUpAddressDatabase(*db, *supportFolder);
    db->connectInBackground({StoredRecipientsQuery, StoredSendersQuery});
    headStart() = std::move(db);
    return {};
}

StoredAddressRows TakeStoredAddressRows(EmbeddedDatabase& db)
{
    QList<std::optional<QueryRows>> rows = db.takeRowsReadAhead();
    if (rows.size() != 2)
        return {};
    return {std::move(rows[0]), std::move(rows[1])};
}

std::unique_ptr<EmbeddedDatabase> TakeAddressDatabase(const FolderItem& supportFolder)
{
    std::unique_ptr<EmbeddedDatabase> db = std::move(headStart());
    if (!db || db->databaseFile() != AddressDatabaseFile(supportFolder)) {
        db = std::make_unique<EmbeddedDatabase>();
        SetUpAddressDatabase(*db, supportFolder);
    }
    return db;
}

void DropAddressDatabaseHeadStart()
{
    headStart().reset();
}
