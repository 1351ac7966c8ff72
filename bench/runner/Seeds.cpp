/*
 * Builds one encrypted address database per recipient count in a temporary folder. Each path is
 * cached in m_made, so later requests reuse the same file. A failed build returns an empty path
 * and is not cached.
 */
#include "Seeds.h"

#include "../common/ProgramFiles.h"
#include "BuildSettings.h"
#include "app/core/AddressDatabase.h"
#include "platform/core/EmbeddedDatabase.h"

QString Seeds::database(int recipients)
{
    if (m_made.contains(recipients))
        return m_made.value(recipients);
    const QString path = m_dir.filePath(QStringLiteral("addresses-%1").arg(recipients));
    EmbeddedDatabase db;
    db.setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
    db.setDatabaseFile(FolderItem(path));
    // On a failure the empty path is returned and nothing is cached, so the next call tries again.
    if (!db.createDatabaseFile() || !CreateAddressTables(db))
        return {};
    const QString sender = ProgramFiles::senderAddress;
    const QString name = ProgramFiles::senderName;
    ScopedTransaction transaction(db);
    bool stored =
        transaction.begun() &&
        db.sqlExecute(QStringLiteral("INSERT INTO Email1 (EAddress, FullName, AddName) VALUES (?, ?, ?)"),
                      {sender, name, QStringLiteral("%1 <%2>").arg(name, sender)});
    // The chain stops at the first failed insert, and stored stays false.
    for (int row = 0; row < recipients && stored; ++row)
        stored = bool(db.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES (?)"),
                                    {ProgramFiles::recipient(row)}));
    if (!stored || !transaction.commit())
        return {};
    db.close();
    // A path is cached only after its commit succeeds.
    m_made.insert(recipients, path);
    return path;
}
