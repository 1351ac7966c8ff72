#include "Seeds.h"

#include "../common/ProgramFiles.h"
#include "BuildSettings.h"
#include "platform/core/EmbeddedDatabase.h"

QString Seeds::database(int recipients)
{
    if (m_made.contains(recipients))
        return m_made.value(recipients);
    const QString path = m_dir.filePath(QStringLiteral("addresses-%1").arg(recipients));
    EmbeddedDatabase db;
    db.setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
    db.setDatabaseFile(FolderItem(path));
    if (!db.createDatabaseFile())
        return {};
    db.sqlExecute(
        QStringLiteral("create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, FullName "
                       "Text, AddName Text, x1 Text, x2 Text, x3 Text)"));
    db.sqlExecute(QStringLiteral("create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text)"));
    db.setAutoCommit(false);
    const QString sender = ProgramFiles::senderAddress;
    const QString name = ProgramFiles::senderName;
    db.sqlExecute(QStringLiteral("INSERT INTO Email1 (EAddress, FullName, AddName) VALUES (?, ?, ?)"),
                  {sender, name, QStringLiteral("%1 <%2>").arg(name, sender)});
    for (int row = 0; row < recipients && !db.error(); ++row)
        db.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES (?)"),
                      {ProgramFiles::recipient(row)});
    db.commit();
    if (db.error())
        return {};
    db.close();
    m_made.insert(recipients, path);
    return path;
}
