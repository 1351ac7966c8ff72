/*
 * Unit tests for EmbeddedDatabase: each test makes a database file in a fresh QTemporaryDir and
 * opens it through openDatabase, which sets the key and the file before creating or connecting.
 * The tests then drive the database with sqlExecute, sqlSelect, insertRecord and the transaction
 * calls. Results come back as a RecordSet that is read forward with eof and moveNext, and rowsOf
 * flattens one into strings so a whole result can be compared at once. After each call the tests
 * read error, errorCode and errorMessage, which report the outcome of the latest operation.
 * Several tests let one EmbeddedDatabase go out of scope and reopen the same file with a new one,
 * to check what actually reached disk.
 */
#include "platform/DatabaseRecord.h"
#include "platform/EmbeddedDatabase.h"
#include "platform/RecordSet.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Key for every file the tests create; connectFails uses a key that differs only in its last digit
// as the wrong one.
const QString Key = QStringLiteral("135790");

// setEncryptionKey and setDatabaseFile come first because createDatabaseFile and connect use what
// they set. create true makes a new file and false opens an existing one. Only the boolean comes
// back, so callers pass errorMessage to QVERIFY2 to show why it failed.
bool openDatabase(EmbeddedDatabase& db, const FolderItem& file, bool create, const QString& key = Key)
{
    db.setEncryptionKey(key);
    db.setDatabaseFile(file);
    return create ? db.createDatabaseFile() : db.connect();
}

// Every row of the query as its fields' texts joined by "|".
QStringList rowsOf(EmbeddedDatabase& db, const QString& sql)
{
    QStringList rows;
    const auto rs = db.sqlSelect(sql);
    // A failed select gives one row starting with "error: " rather than an empty list, so a
    // comparison with an expected empty result fails and shows the message instead of passing as
    // "no rows".
    if (!rs) {
        return {QStringLiteral("error: ") + db.errorMessage()};
    }
    for (; !rs->eof(); rs->moveNext()) {
        QStringList fields;
        // Field indexes are 1-based, running from 1 to fieldCount inclusive.
        for (int k = 1; k <= rs->fieldCount(); ++k) {
            // A NULL field gives an empty string here, so NULL and empty text produce the same row
            // text.
            fields.append(rs->idxField(k).stringValue());
        }
        rows.append(fields.join(QLatin1Char('|')));
    }
    // The set is closed before returning; the caller only receives the strings.
    rs->close();
    return rows;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void keyedRoundTrip();
    void connectFails_data();
    void connectFails();
    void createFailsWhereNoFileCanBe();
    void failedStatementsLeaveDatabaseUsable();
    void insertRecordStoresValuesVerbatim_data();
    void insertRecordStoresValuesVerbatim();
    void transactions();
};

void TestDatabase::keyedRoundTrip()
{
    // The temporary folder and its file are removed when dir goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("addresses"));
    {
        EmbeddedDatabase db;
        QVERIFY2(openDatabase(db, file, true), qPrintable(db.errorMessage()));
        QCOMPARE(db.databaseFile(), file);
        db.sqlExecute(QStringLiteral("create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, "
                                     "FullName Text, AddName Text)"));
        QVERIFY(!db.error());
        // ID is left out so that the primary key assigns it, and AddName stays NULL for the check
        // further down.
        db.sqlExecute(QStringLiteral("INSERT INTO Email1 (EAddress, FullName) VALUES (?, ?)"),
                      {QStringLiteral("ann@example.com"), QStringLiteral("Ann Ö")});
        QVERIFY(!db.error());
    }

    QFile raw(file.absolutePath());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.size() > 0);
    // A plain SQLite file begins with the text "SQLite format 3"; its absence from the first 16
    // bytes shows the stored bytes are not a plain database.
    QVERIFY(!raw.read(16).startsWith("SQLite format 3"));

    EmbeddedDatabase db;
    QVERIFY2(openDatabase(db, file, false), qPrintable(db.errorMessage()));
    // "FullName Text" makes Text an alias for FullName, so the second column is named Text;
    // looking it up as "text" below shows that field() ignores case.
    const auto rs = db.sqlSelect(QStringLiteral("SELECT EAddress,FullName Text,AddName FROM Email1"));
    QVERIFY(rs);
    QCOMPARE(rs->fieldCount(), 3);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->idxField(1).stringValue(), QStringLiteral("ann@example.com"));
    QCOMPARE(rs->field(QStringLiteral("text")).stringValue(), QStringLiteral("Ann Ö"));
    QVERIFY(rs->idxField(3).value().isNull());
    QCOMPARE(rs->idxField(3).stringValue(), QString());
    // Only one row was inserted, so a single moveNext reaches eof.
    rs->moveNext();
    QVERIFY(rs->eof());
}

void TestDatabase::connectFails_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString notADatabase = QStringLiteral("file is encrypted or is not a database");
    // 8192 random bytes, filled 32 bits at a time: 8192 / 4 = 2048 values cover the whole buffer
    // exactly.
    QByteArray noise(8192, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);

    // An empty content stands for a database just created under Key, with nothing written to it yet.
    QTest::newRow("another key") << QByteArray() << QStringLiteral("135791") << 26 << notADatabase;
    // A null QString as the key tries to open a file that was created with a key, without one.
    QTest::newRow("no key") << QByteArray() << QString() << 26 << notADatabase;
    QTest::newRow("damaged file") << noise << Key << 26 << notADatabase;
}

void TestDatabase::connectFails()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(int, code);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("addresses"));
    // Empty content means the file is created under Key by writer, which is destroyed at the end
    // of the branch; otherwise the bytes are written straight to the path.
    if (content.isEmpty()) {
        EmbeddedDatabase writer;
        QVERIFY2(openDatabase(writer, file, true), qPrintable(writer.errorMessage()));
    } else {
        QFile raw(file.absolutePath());
        QVERIFY(raw.open(QIODevice::WriteOnly));
        QCOMPARE(raw.write(content), content.size());
    }

    EmbeddedDatabase db;
    // The key and file are set by hand because the key differs from row to row.
    db.setEncryptionKey(key);
    db.setDatabaseFile(file);
    QVERIFY(!db.connect());
    QVERIFY(db.error());
    QCOMPARE(db.errorCode(), code);
    QCOMPARE(db.errorMessage(), message);
    // After a failed connect, running a statement still reports an error rather than clearing it.
    db.sqlExecute(QStringLiteral("SELECT 1"));
    QVERIFY(db.error());
}

void TestDatabase::createFailsWhereNoFileCanBe()
{
    QTemporaryDir dir;
    EmbeddedDatabase db;
    db.setEncryptionKey(Key);
    // The folder "missing" is never made, so the test expects createDatabaseFile not to make
    // parent folders and to fail.
    db.setDatabaseFile(FolderItem(dir.path()).child(QStringLiteral("missing")).child(QStringLiteral("db")));
    QVERIFY(!db.createDatabaseFile());
    QCOMPARE(db.errorCode(), 14);
    QCOMPARE(db.errorMessage(), QStringLiteral("unable to open database file"));
}

void TestDatabase::failedStatementsLeaveDatabaseUsable()
{
    QTemporaryDir dir;
    EmbeddedDatabase db;
    QVERIFY2(openDatabase(db, FolderItem(dir.path()).child(QStringLiteral("db")), true),
             qPrintable(db.errorMessage()));

    // Group is an SQL keyword, so using it unquoted as a table name is a syntax error.
    db.sqlExecute(QStringLiteral("create table Group (ID Integer NOT NULL PRIMARY KEY, Name Text)"));
    QVERIFY(db.error());
    QCOMPARE(db.errorCode(), 1);
    QCOMPARE(db.errorMessage(), QStringLiteral("near \"Group\": syntax error"));

    // sqlSelect gives an empty result on failure, and sets the error fields just as sqlExecute
    // does.
    QVERIFY(!db.sqlSelect(QStringLiteral("SELECT EAddress FROM Email2")));
    QCOMPARE(db.errorCode(), 1);
    QCOMPARE(db.errorMessage(), QStringLiteral("no such table: Email2"));

    db.sqlExecute(QStringLiteral("create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text)"));
    // A successful statement clears the earlier error and its message, so the error fields
    // describe only the last call.
    QVERIFY(!db.error());
    QCOMPARE(db.errorMessage(), QString());
    // The new table is empty, so rowsOf gives an empty list and no error row.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT EAddress FROM Email2")), QStringList());
}

void TestDatabase::insertRecordStoresValuesVerbatim_data()
{
    // Values that would change the statement if pasted into SQL text; each must come back
    // unchanged from every column.
    QTest::addColumn<QString>("value");
    QTest::newRow("statement breakout") << QStringLiteral("'); DROP TABLE Email1; --");
    QTest::newRow("quotes") << QStringLiteral("O'Brien \"Bob\" `x`");
    QTest::newRow("placeholders") << QStringLiteral("? ?1 :name %1 %2");
    QTest::newRow("unicode and line break") << QStringLiteral("Zoë 文字\nnext");
    // A null string may be stored as NULL or as empty text; rowsOf turns both into an empty field,
    // so the expected "||" matches either way.
    QTest::newRow("empty") << QString();
}

void TestDatabase::insertRecordStoresValuesVerbatim()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    EmbeddedDatabase db;
    QVERIFY2(openDatabase(db, FolderItem(dir.path()).child(QStringLiteral("db")), true),
             qPrintable(db.errorMessage()));
    // The third column's name holds a double quote, written doubled inside the quoted identifier,
    // so insertRecord has to quote column names itself.
    db.sqlExecute(QStringLiteral("create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, "
                                 "FullName Text, \"Add\"\"Name\" Text)"));

    DatabaseRecord record;
    record.setColumn(QStringLiteral("FullName"), QStringLiteral("first"));
    record.setColumn(QStringLiteral("EAddress"), value);
    // The record key is the column name as stored, with one raw double quote.
    record.setColumn(QStringLiteral("Add\"Name"), value);
    // "fullname" differs from "FullName" only in case and is set later. The expected row has value
    // in FullName, so this setting replaces "first" instead of adding a second column.
    record.setColumn(QStringLiteral("fullname"), value);
    db.insertRecord(QStringLiteral("Email1"), record);
    QVERIFY2(!db.error(), qPrintable(db.errorMessage()));

    // For the "quotes" row this is that text three times joined by "|"; for "empty" it is "||".
    const QString row = QStringList{value, value, value}.join(QLatin1Char('|'));
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT EAddress, FullName, \"Add\"\"Name\" FROM Email1")),
             QStringList{row});
}

void TestDatabase::transactions()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("db"));
    const QString insert = QStringLiteral("INSERT INTO Email2 (EAddress) VALUES (?)");
    const QString select = QStringLiteral("SELECT EAddress FROM Email2");
    {
        EmbeddedDatabase db;
        QVERIFY2(openDatabase(db, file, true), qPrintable(db.errorMessage()));
        // A new database starts in AutoCommit, where each statement is committed on its own.
        QVERIFY(db.autoCommit());
        db.sqlExecute(QStringLiteral("create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text)"));

        // Under AutoCommit there is never a transaction to end, and ending none is no failure.
        db.sqlExecute(QStringLiteral("not sql"));
        QVERIFY(db.error());
        // The rollback also clears the error left by "not sql".
        db.rollback();
        QVERIFY(!db.error());
        db.sqlExecute(insert, {QStringLiteral("kept")});
        db.commit();
        QVERIFY(!db.error());
        db.rollback();
        QVERIFY(!db.error());

        // From here on, statements collect in an open transaction until commit or rollback.
        db.setAutoCommit(false);
        db.sqlExecute(insert, {QStringLiteral("rolled back")});
        db.rollback();
        QVERIFY(!db.error());
        // Only the row inserted under AutoCommit survived the rollback.
        QCOMPARE(rowsOf(db, select), QStringList{QStringLiteral("kept")});
        db.sqlExecute(insert, {QStringLiteral("committed")});
        db.commit();
        QVERIFY(!db.error());
        // This row stays uncommitted; this connection can see it, but destroying db at the end of
        // the scope drops it.
        db.sqlExecute(insert, {QStringLiteral("never committed")});
        // Three rows: "kept", "committed" and "never committed".
        QCOMPARE(rowsOf(db, select).size(), 3);
    }
    EmbeddedDatabase db;
    QVERIFY2(openDatabase(db, file, false), qPrintable(db.errorMessage()));
    // The reopened file holds only the rows that were committed.
    QCOMPARE(rowsOf(db, select), (QStringList{QStringLiteral("kept"), QStringLiteral("committed")}));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "TestDatabase.moc"
