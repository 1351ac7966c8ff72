#pragma once

#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/FolderItem.h"
#include "platform/core/RecordSet.h"

#include <QString>

#include <memory>
#include <optional>

// What the main window reads from the address database as it is built: the stored recipients, and
// the stored senders.
inline const QString StoredRecipientsQuery = QStringLiteral("SELECT EAddress FROM Email2");
inline const QString StoredSendersQuery = QStringLiteral("SELECT EAddress,FullName Text,AddName FROM Email1");

// The two address tables that the preferences window edits: the senders (Email1) and the recipients
// (Email2).
enum class AddressTable { Senders, Recipients };
// What the preferences window reads of a table when it opens, a row a stored address: for a sender its
// address, full name and sender string, for a recipient its address.
QString AddressTableQuery(AddressTable table);
// Replaces the table's rows by these, cell k of a row going to column k of the query above, each cell
// trimmed. The delete and the inserts form one savepoint, inside whatever transaction is open: when
// any of them fails the table keeps its old rows, and the database keeps the error as its last.
DatabaseResult RewriteAddressTable(EmbeddedDatabase& db, AddressTable table, const QList<QStringList>& rows);

// The rows of the main window's two queries as the opening at start read them, while Qt started.
struct StoredAddressRows {
    std::optional<QueryRows> recipients;
    std::optional<QueryRows> senders;
};

// The address database file "vellodrin" in the support folder.
FolderItem AddressDatabaseFile(const FolderItem& supportFolder);
// Sets the database up as the program uses its address database: the key, the file, each statement
// committed by itself, and a wait for a lock that another program holds briefly.
void SetUpAddressDatabase(EmbeddedDatabase& db, const FolderItem& supportFolder);

// Creates the tables of a new address database, the same in every one: "Group" is a reserved word, so
// that table is never made, and nothing uses it. Stops at any other statement that fails (a full
// disk, say), with its error, which the database keeps as its last.
DatabaseResult CreateAddressTables(EmbeddedDatabase& db);

// Deriving the database key takes tens of milliseconds, which the program would otherwise spend
// waiting before its first window. Called first thing, this begins opening an existing address
// database in the background while Qt starts, and reading the two lists the main window shows; the
// opening step of the Open event then takes it over, and reports its outcome as it would its own.
// The support folder is judged first, as the start judges it (KeptSupportFolder), and the database
// opened at the place judged; the refusal's text is returned, empty when the folder is kept. It
// touches no QObject: Qt takes the thread that makes the first one for its main thread.
QString StartOpeningAddressDatabase();
// The database begun by StartOpeningAddressDatabase when it is the one of this support folder (its
// place, as KeptSupportFolder gives it), set up and being opened; otherwise a new one, set up.
std::unique_ptr<EmbeddedDatabase> TakeAddressDatabase(const FolderItem& supportFolder);
// Once the database is connected: the stored lists that the opening at start read, handed over
// once; a list that was not read (no opening at start, or a query that failed) is nothing, for the
// caller to read itself.
StoredAddressRows TakeStoredAddressRows(EmbeddedDatabase& db);
// Ends a head start that nothing took over (another copy runs, say), before the libraries it uses
// are torn down.
void DropAddressDatabaseHeadStart();
