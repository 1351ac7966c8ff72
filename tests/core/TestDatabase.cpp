/*
 * Tests EmbeddedDatabase on SQLCipher-encrypted files. It opens what it wrote only with the same
 * key, and opens files the sqlcipher tool made while leaving them readable by that tool. It covers
 * opening in the background with queries read ahead, refusing odd files at once, and cleaning up
 * only its own leftovers when creation fails. It also covers storing awkward values verbatim,
 * reading every value type, and handling transactions, savepoints and a briefly held lock. The
 * helpers turn result sets into lists of "|"-joined rows, whether read in this process or through
 * the tool, so QCOMPARE can compare them. Each test works in a QTemporaryDir of its own, so its
 * files go when it ends.
 */
#include "platform/core/DatabaseRecord.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/RecordSet.h"
#include "tests/support/DatabaseChecks.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OddFiles.h"
#include "tests/support/Patience.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <sqlcipher/sqlite3.h>

namespace {

// The key every database the tests make is created and opened with, unless a test passes another.
const QString Key = QStringLiteral("135790");
const QString CreateEmail2 =
    QStringLiteral("create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text)");

// Made by the sqlcipher tool of SQLCipher 3.4.1 with its default settings (see the script beside it).
const QString Fixture = QStringLiteral(TEST_DATA_DIR "/database/sqlcipher3-defaults.db");
// The key the fixture file was made with; it differs from Key, so each case opens the fixture
// under its own key.
const QString FixtureKey = QStringLiteral("482915");
const QStringList FixtureSenders = {"ann@example.com|Ann Example|Ann Example <ann@example.com>",
                                    "bob@example.org|Bob|Bob <bob@example.org>"};
const QStringList FixtureRecipients = {"carol@example.com", "dave@example.net", "erin@example.org"};

// Makes every connection opened from now on in this process default to other cipher settings, as a
// later SQLCipher does, until the guard goes; what SQLCipher 3 defaults to comes back then.
class OtherLibraryDefaults {
public:
    OtherLibraryDefaults() { set(4000, 4096, false); }
    // Puts back the settings SQLCipher 3 uses by default, so files opened later in the process are
    // read as before.
    ~OtherLibraryDefaults() { set(64000, 1024, true); }

private:
    static void set(int kdfIter, int pageSize, bool hmac)
    {
        QTemporaryDir dir;
        EmbeddedDatabase db;
        db.setDatabaseFile(FolderItem(dir.path()).child(QStringLiteral("scratch")));
        QVERIFY(db.createDatabaseFile());
        VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("PRAGMA cipher_default_kdf_iter = %1").arg(kdfIter)));
        VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("PRAGMA cipher_default_page_size = %1").arg(pageSize)));
        VERIFY_SUCCEEDS(
            db.sqlExecute(QStringLiteral("PRAGMA cipher_default_use_hmac = %1").arg(hmac ? "ON" : "OFF")));
    }
};

// While it lives, connections opened meanwhile run on a copy of the default VFS that notes each of
// its sleeps, which SQLite takes only between the tries of a busy wait.
class SleepWatch {
public:
    // Copies the default VFS, swaps only its sleep for the counting one, and registers the copy as
    // the new default (the second argument of sqlite3_vfs_register). Only connections opened after
    // this point use it. The count is static and reset here, so two watches alive at once would
    // share one count and reset it.
    SleepWatch()
    {
        s_base = sqlite3_vfs_find(nullptr);
        s_sleeps = 0;
        m_vfs = *s_base;
        m_vfs.pNext = nullptr;
        m_vfs.zName = "sleep-watch";
        m_vfs.xSleep = &sleep;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    // Unregistering the copy makes the VFS it was copied from the default again. m_vfs goes with
    // the object, so every connection opened through it must be closed first; declaring the watch
    // before those connections ensures they are destroyed before it.
    ~SleepWatch() { sqlite3_vfs_unregister(&m_vfs); }
    SleepWatch(const SleepWatch&) = delete;
    SleepWatch& operator=(const SleepWatch&) = delete;

    int count()
    {
        const std::lock_guard lock(s_mutex);
        return s_sleeps;
    }
    // Whether a connection slept within the bound.
    bool waitForFirst(std::chrono::seconds bound)
    {
        std::unique_lock lock(s_mutex);
        // Waits on the condition until at least one sleep has been counted or the bound passes,
        // and returns false on timeout; sleeps taken before the call count as well.
        return s_slept.wait_for(lock, bound, [] { return s_sleeps > 0; });
    }

private:
    // Counts under the lock and wakes any waiter after letting the lock go. It then sleeps through
    // the base VFS, so the busy wait keeps its real timing.
    static int sleep(sqlite3_vfs*, int microseconds)
    {
        {
            const std::lock_guard lock(s_mutex);
            ++s_sleeps;
        }
        s_slept.notify_all();
        return s_base->xSleep(s_base, microseconds);
    }

    sqlite3_vfs m_vfs;
    // The default VFS found at construction; every sleep is handed on to it.
    static inline sqlite3_vfs* s_base = nullptr;
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_slept;
    static inline int s_sleeps = 0;
};

// The rows as the sqlcipher tool reads them with nothing but the key, that is with its defaults.
QStringList rowsByTool(const QString& path, const QString& key, const QString& sql)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
    tool.write(QStringLiteral("PRAGMA key = '%1';\n%2;\n").arg(key, sql).toUtf8());
    tool.closeWriteChannel();
    // A tool that times out or fails gives one row: "error: " followed by its standard error. A
    // comparison then shows why, instead of a bare mismatch.
    if (!tool.waitForFinished(Patience) || tool.exitCode() != 0)
        return {QStringLiteral("error: ") + QString::fromUtf8(tool.readAllStandardError())};
    // One row per output line; empty lines, such as the one after the trailing newline, are
    // dropped.
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns whether creating (create true) or opening the existing file succeeded; on failure, the
// reason is in db.errorMessage().
bool openDatabase(EmbeddedDatabase& db, const FolderItem& file, bool create, const QString& key = Key)
{
    db.setEncryptionKey(key);
    db.setDatabaseFile(file);
    return create ? db.createDatabaseFile() : db.connect();
}

// A new database in a folder of its own, gone with it.
struct ScratchDatabase {
    // Declared before db, so db is destroyed, and its file closed, before the folder is removed.
    QTemporaryDir dir;
    EmbeddedDatabase db;

    bool create() { return openDatabase(db, FolderItem(dir.path()).child(QStringLiteral("db")), true); }
};

// Every row of the query as its fields' texts joined by "|".
QStringList rowsOf(EmbeddedDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QStringList rows;
    const auto rs = db.sqlSelect(sql, params);
    // A failed query gives a single row, "error: " followed by the message, so a comparison with
    // the expected rows shows the error.
    if (!rs) {
        return {QStringLiteral("error: ") + db.errorMessage()};
    }
    for (; !rs->eof(); rs->moveNext()) {
        QStringList fields;
        // Fields are numbered from 1. A NULL field reads as an empty text, so NULL and '' give the
        // same row.
        for (int k = 1; k <= rs->fieldCount(); ++k) {
            fields.append(rs->idxField(k).stringValue());
        }
        rows.append(fields.join(QLatin1Char('|')));
    }
    rs->close();
    return rows;
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without that suffix,
// as QTest pairs them.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void keyedRoundTrip();
    void opensEachWayAFileComes_data();
    void opensEachWayAFileComes();
    void openedInBackground();
    void rowsReadAheadAreHandedOverOnce();
    void createFailsWhereNoFileCanBe();
    void fileThatIsNoRegularFileIsRefusedAtOnce_data();
    void fileThatIsNoRegularFileIsRefusedAtOnce();
    void failedCreationRemovesOnlyWhatItMade_data();
    void failedCreationRemovesOnlyWhatItMade();
    void failedStatementsLeaveDatabaseUsable();
    void insertRecordStoresValuesVerbatim_data();
    void insertRecordStoresValuesVerbatim();
    void insertRecordsStoresEveryRowInOrder();
    void insertRecordsStopsAtTheFirstFailure_data();
    void insertRecordsStopsAtTheFirstFailure();
    void selectGivesEveryValueOfEveryRow();
    void transactions();
    void scopedTransactionRollsBackUnlessCommitted_data();
    void scopedTransactionRollsBackUnlessCommitted();
    void scopedTransactionKeepsTheFailureToReport();
    void waitsForABriefLock();
};

void TestDatabase::keyedRoundTrip()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("addresses"));
    {
        EmbeddedDatabase db;
        QVERIFY2(openDatabase(db, file, true), qPrintable(db.errorMessage()));
        QCOMPARE(db.databaseFile(), file);
        VERIFY_SUCCEEDS(db.sqlExecute(
            QStringLiteral("create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, "
                           "FullName Text, AddName Text)")));
        VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("INSERT INTO Email1 (EAddress, FullName) VALUES (?, ?)"),
                                      {QStringLiteral("ann@example.com"), QStringLiteral("Ann Ö")}));
    }

    QFile raw(file.absolutePath());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.size() > 0);
    // A plain SQLite file starts its 16-byte header with this text; its absence shows the file is
    // not stored in the clear.
    QVERIFY(!raw.read(16).startsWith("SQLite format 3"));

    EmbeddedDatabase db;
    QVERIFY2(openDatabase(db, file, false), qPrintable(db.errorMessage()));
    // "FullName Text" gives the FullName column the alias Text. The lookup of "text" below finds
    // it, and "C" later finds column c, so names match regardless of case.
    const auto rs = db.sqlSelect(QStringLiteral("SELECT EAddress,FullName Text,AddName FROM Email1"));
    QVERIFY(rs);
    QCOMPARE(rs->fieldCount(), 3);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->idxField(1).stringValue(), QStringLiteral("ann@example.com"));
    QCOMPARE(rs->field(QStringLiteral("text")).stringValue(), QStringLiteral("Ann Ö"));
    // AddName was never set: its value is null, and its text is the empty string.
    QVERIFY(rs->idxField(3).value().isNull());
    QCOMPARE(rs->idxField(3).stringValue(), QString());
    rs->moveNext();
    QVERIFY(rs->eof());
}

void TestDatabase::opensEachWayAFileComes_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("otherDefaults");
    // 0 when the file opens.
    QTest::addColumn<int>("code");

    QTest::newRow("made by the sqlcipher tool") << "by the tool" << FixtureKey << false << 0;
    // The library's defaults are changed while the file is opened and written, and the file still
    // opens and stays readable by the tool.
    QTest::newRow("made by the tool, opened by a library with other defaults")
        << "by the tool" << FixtureKey << true << 0;
    // The writer adds 400 rows, so the file spans many pages, not just its first.
    QTest::newRow("ours, many pages") << "by us" << Key << false << 0;
    QTest::newRow("ours under another key") << "by us" << QStringLiteral("135791") << false << 26;
    QTest::newRow("ours without a key") << "by us" << QString() << false << 26;
    // Every failing case expects the same code and message, so a wrong key, a missing key, a
    // damaged page and random bytes look alike to the caller.
    QTest::newRow("ours with one byte of the first page altered") << "by us, altered" << Key << false << 26;
    QTest::newRow("noise") << "of noise" << Key << false << 26;
    QTest::newRow("of no bytes, made a new database") << "empty" << Key << false << 0;
}

// Each file is opened directly and in the background. One that opens is written to and read back by
// the sqlcipher tool, on its own defaults; one that does not is left as it was.
void TestDatabase::opensEachWayAFileComes()
{
    QFETCH(QString, made);
    QFETCH(QString, key);
    QFETCH(bool, otherDefaults);
    QFETCH(int, code);

    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("vellodrin"));
    const QString path = file.absolutePath();
    QStringList rows;
    if (made == QLatin1String("by the tool")) {
        QVERIFY(QFile::copy(Fixture, path));
        // Made writable by its owner, because every case that opens the copy also adds a row to
        // it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        rows = FixtureRecipients;
    } else if (made.startsWith(QLatin1String("by us"))) {
        // Written under a library that defaults to other settings: the file still has SQLCipher 3's.
        OtherLibraryDefaults defaults;
        EmbeddedDatabase writer;
        QVERIFY2(openDatabase(writer, file, true), qPrintable(writer.errorMessage()));
        VERIFY_SUCCEEDS(writer.sqlExecute(CreateEmail2));
        // 400 rows make the file larger than the 10 KiB the altered case checks for.
        for (int i = 0; i < 400; ++i) {
            rows.append(QStringLiteral("recipient%1@example.com").arg(i));
            VERIFY_SUCCEEDS(
                writer.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES (?)"), {rows.last()}));
        }
    } else if (made == QLatin1String("of noise")) {
        QByteArray noise(8192, Qt::Uninitialized);
        // fillRange fills whole 32-bit words, so the 8192 bytes take 2048 of them.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        TestFiles::write(file, noise);
    } else {
        // Made a new database as the program makes one, encrypted from its first byte.
        QVERIFY(file.createTextFile());
        EmbeddedDatabase creator;
        QVERIFY2(openDatabase(creator, file, true), qPrintable(creator.errorMessage()));
        // Before any table exists, the new file already holds 1024 bytes.
        QCOMPARE(QFileInfo(path).size(), 1024);
        QVERIFY(!TestFiles::contents(file).startsWith("SQLite format 3"));
        VERIFY_SUCCEEDS(creator.sqlExecute(CreateEmail2));
    }
    if (made.endsWith(QLatin1String("altered"))) {
        QByteArray altered = TestFiles::contents(file);
        QVERIFY(altered.size() > 10 * 1024);
        // Flips the lowest bit of byte 500, which lies within the first 1024 bytes.
        altered[500] = char(altered[500] ^ 0x01);
        TestFiles::write(file, altered);
    }
    // Taken once, after all preparation, so that both ways of opening are checked against the same
    // bytes.
    const QByteArray before = TestFiles::contents(file);

    // The file is opened twice, first directly and then in the background. The second pass sees
    // what the first wrote, because rows keeps the added row.
    for (const bool inBackground : {false, true}) {
        // Made and dropped within each pass, so the process-wide defaults differ only while this
        // pass opens and writes.
        std::optional<OtherLibraryDefaults> defaults;
        if (otherDefaults)
            defaults.emplace();
        EmbeddedDatabase db;
        db.setEncryptionKey(key);
        db.setDatabaseFile(file);
        if (inBackground)
            db.connectInBackground({QStringLiteral("SELECT 1")});
        if (code != 0) {
            QVERIFY(!db.connect());
            QCOMPARE(db.errorCode(), code);
            QCOMPARE(db.errorMessage(), QStringLiteral("file is encrypted or is not a database"));
            QVERIFY(!db.sqlSelect(QStringLiteral("SELECT 1")));
            QVERIFY(db.error());
            db.close();
            // A refused file keeps every byte, the altered and noise files included.
            QCOMPARE(TestFiles::contents(file), before);
            continue;
        }
        QVERIFY2(db.connect(), qPrintable(db.errorMessage()));
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")), rows);
        const QString added = QStringLiteral("added%1@example.com").arg(rows.size());
        VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES (?)"), {added}));
        rows.append(added);
        // Closed before the tool, a separate process, reads the file. The tool reads with its own
        // defaults, so a match shows the file kept the settings it came with.
        db.close();
        defaults.reset();
        QCOMPARE(rowsByTool(path, key, QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")), rows);
    }
}

void TestDatabase::openedInBackground()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("addresses"));
    {
        EmbeddedDatabase writer;
        QVERIFY2(openDatabase(writer, file, true), qPrintable(writer.errorMessage()));
        VERIFY_SUCCEEDS(writer.sqlExecute(CreateEmail2));
        VERIFY_SUCCEEDS(
            writer.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES ('a'), ('b')")));
    }
    const QString query = QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID");
    EmbeddedDatabase db;
    // The background opening starts under a key the file does not open with.
    db.setEncryptionKey(QStringLiteral("135791"));
    db.setDatabaseFile(file);
    db.connectInBackground({query});
    // Settings changed after the start count: this key is the one the file opens with, and what
    // the opening under the old one read is not handed over.
    db.setEncryptionKey(Key);
    QVERIFY2(db.connect(), qPrintable(db.errorMessage()));
    QVERIFY(db.takeRowsReadAhead().isEmpty());
    QCOMPARE(rowsOf(db, query), QStringList({"a", "b"}));

    // Destroyed, or closed, while still opening: it waits for the thread and leaves nothing open.
    for (const bool close : {false, true}) {
        // Each pass drops this database at its end without ever calling connect; when close is
        // true, it is closed first.
        EmbeddedDatabase opening;
        opening.setEncryptionKey(Key);
        opening.setDatabaseFile(file);
        opening.connectInBackground({query});
        if (close) {
            opening.close();
            QVERIFY(!opening.sqlSelect(query));
            // After close, a query is refused with this code.
            QCOMPARE(opening.errorCode(), 21);
        }
    }
    // The first connection can still write, so neither abandoned opening left the file locked.
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES ('c')")));
}

void TestDatabase::rowsReadAheadAreHandedOverOnce()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("addresses"));
    // Kept open for the whole test, so it can write to the file while db has it open as well.
    EmbeddedDatabase other;
    QVERIFY2(openDatabase(other, file, true), qPrintable(other.errorMessage()));
    VERIFY_SUCCEEDS(other.sqlExecute(CreateEmail2));
    VERIFY_SUCCEEDS(other.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES ('a'), ('b')")));

    const QString query = QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID");
    EmbeddedDatabase db;
    db.setEncryptionKey(Key);
    db.setDatabaseFile(file);
    // Three queries: one that reads, one on a missing table, and one that needs a value bound. The
    // list handed over keeps their order.
    db.connectInBackground({query, QStringLiteral("SELECT * FROM Missing"), QStringLiteral("SELECT ?")});
    QVERIFY2(db.connect(), qPrintable(db.errorMessage()));
    // Taking the rows waits until they are read: a write by another program during the reading would
    // find the file busy, or make the reading find it so. That program adds "z" once they are read:
    // queries see it, the rows read ahead do not.
    QList<std::optional<QueryRows>> read = db.takeRowsReadAhead();
    // This write succeeds because takeRowsReadAhead has returned.
    VERIFY_SUCCEEDS(other.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES ('z')")));
    QCOMPARE(rowsOf(db, query), QStringList({"a", "b", "z"}));
    // One entry per query given, whether it succeeded or not.
    QCOMPARE(read.size(), 3);
    QVERIFY(read[0]);
    QCOMPARE(read[0]->texts, QList<QStringList>({{"a"}, {"b"}}));
    // A query that failed, or that wants values, gives nothing; run for real it fails with its error.
    QVERIFY(!read[1]);
    QVERIFY(!read[2]);
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT * FROM Missing")),
             QStringList({"error: no such table: Missing"}));
    // A second take finds nothing: the rows are handed over once.
    QVERIFY(db.takeRowsReadAhead().isEmpty());
}

void TestDatabase::createFailsWhereNoFileCanBe()
{
    QTemporaryDir dir;
    EmbeddedDatabase db;
    db.setEncryptionKey(Key);
    // The folder "missing" is never made, so no file can be created in it.
    db.setDatabaseFile(FolderItem(dir.path()).child(QStringLiteral("missing")).child(QStringLiteral("db")));
    QVERIFY(!db.createDatabaseFile());
    QCOMPARE(db.errorCode(), 14);
    QCOMPARE(db.errorMessage(), QStringLiteral("unable to open database file"));
}

void TestDatabase::fileThatIsNoRegularFileIsRefusedAtOnce_data()
{
    QTest::addColumn<OddFiles::Kind>("kind");
    QTest::newRow("named pipe") << OddFiles::Kind::Pipe;
    QTest::newRow("link to a device") << OddFiles::Kind::LinkToDevice;
    QTest::newRow("folder") << OddFiles::Kind::Folder;
}

// Opened, created, or opened in the background: no wait on a pipe, no endless read, nothing changed.
void TestDatabase::fileThatIsNoRegularFileIsRefusedAtOnce()
{
    QFETCH(OddFiles::Kind, kind);
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("vellodrin"));
    OddFiles::make(file.absolutePath(), kind);
    const QString before = OddFiles::describe(file.absolutePath());
    // Bounds the whole test, so an opening that blocks, as on a pipe, fails the test instead of
    // hanging it.
    const Watchdog watchdog(PatienceDuration, "Opening a database that is no regular file");
    for (const QString& way : QStringList{"connect", "create", "in the background"}) {
        EmbeddedDatabase db;
        db.setEncryptionKey(Key);
        db.setDatabaseFile(file);
        if (way == QLatin1String("in the background"))
            db.connectInBackground({QStringLiteral("SELECT 1")});
        QVERIFY2(!(way == QLatin1String("create") ? db.createDatabaseFile() : db.connect()), qPrintable(way));
        // Each way fails with the code for a file that cannot be opened, and the reason is added
        // to the message.
        QCOMPARE(db.errorCode(), 14);
        QCOMPARE(db.errorMessage(), QStringLiteral("unable to open database file: it is not a regular file"));
    }
    // describe tells what the path is, so replacing the odd file or changing it shows here.
    QCOMPARE(OddFiles::describe(file.absolutePath()), before);
}

void TestDatabase::failedCreationRemovesOnlyWhatItMade_data()
{
    QTest::addColumn<QString>("found");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("a file of no bytes") << "empty";
    QTest::newRow("a link to a file of no bytes") << "link";
    QTest::newRow("a link to nothing") << "link to nothing";
}

// What was there before, a link to nothing included, is left as it was.
void TestDatabase::failedCreationRemovesOnlyWhatItMade()
{
    QFETCH(QString, found);
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("vellodrin"));
    // The links' target. In "link to nothing" it is never made, so the link dangles.
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere");
    if (found == QLatin1String("empty"))
        TestFiles::write(file, QByteArray());
    if (found == QLatin1String("link"))
        TestFiles::write(FolderItem(elsewhere), QByteArray());
    if (found.startsWith(QLatin1String("link")))
        QVERIFY(QFile::link(elsewhere, file.absolutePath()));
    // Both the path and the link's target are described, so a change to either shows.
    const QString before = OddFiles::describe(file.absolutePath()) + OddFiles::describe(elsewhere);
    {
        // The first page does not fit.
        const FileSizeLimit limit(100);
        // Without an active limit, the creation would succeed and the test would prove nothing.
        QVERIFY(limit.isActive());
        EmbeddedDatabase db;
        // With only 100 bytes allowed, the creation fails. Whatever it made must go, and nothing
        // that was found before may be removed or changed.
        QVERIFY(!openDatabase(db, file, true));
    }
    QCOMPARE(OddFiles::describe(file.absolutePath()) + OddFiles::describe(elsewhere), before);
}

void TestDatabase::failedStatementsLeaveDatabaseUsable()
{
    ScratchDatabase scratch;
    QVERIFY2(scratch.create(), qPrintable(scratch.db.errorMessage()));
    EmbeddedDatabase& db = scratch.db;

    // Group is an SQL keyword, so an unquoted table named Group is a syntax error.
    QVERIFY(
        !db.sqlExecute(QStringLiteral("create table Group (ID Integer NOT NULL PRIMARY KEY, Name Text)")));
    QCOMPARE(db.errorCode(), 1);
    QCOMPARE(db.errorMessage(), QStringLiteral("near \"Group\": syntax error"));

    QVERIFY(!db.sqlSelect(QStringLiteral("SELECT EAddress FROM Email2")));
    QCOMPARE(db.errorCode(), 1);
    QCOMPARE(db.errorMessage(), QStringLiteral("no such table: Email2"));

    // A success clears the message of the earlier failure.
    VERIFY_SUCCEEDS(db.sqlExecute(CreateEmail2));
    QCOMPARE(db.errorMessage(), QString());
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT EAddress FROM Email2")), QStringList());
}

void TestDatabase::insertRecordStoresValuesVerbatim_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("statement breakout") << QStringLiteral("'); DROP TABLE Email1; --");
    QTest::newRow("quotes") << QStringLiteral("O'Brien \"Bob\" `x`");
    QTest::newRow("placeholders") << QStringLiteral("? ?1 :name %1 %2");
    QTest::newRow("unicode and line break") << QStringLiteral("Zoë 文字\nnext");
    QTest::newRow("empty") << QString();
}

void TestDatabase::insertRecordStoresValuesVerbatim()
{
    QFETCH(QString, value);
    ScratchDatabase scratch;
    QVERIFY2(scratch.create(), qPrintable(scratch.db.errorMessage()));
    EmbeddedDatabase& db = scratch.db;
    VERIFY_SUCCEEDS(
        db.sqlExecute(QStringLiteral("create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, "
                                     "FullName Text, \"Add\"\"Name\" Text)")));

    DatabaseRecord record;
    record.setColumn(QStringLiteral("FullName"), QStringLiteral("first"));
    record.setColumn(QStringLiteral("EAddress"), value);
    // A column name holding a double quote, written "Add""Name" in SQL; the insert must quote it
    // itself.
    record.setColumn(QStringLiteral("Add\"Name"), value);
    // Differs from FullName only in case and replaces its value: the row expects value in
    // FullName, not "first".
    record.setColumn(QStringLiteral("fullname"), value);
    VERIFY_SUCCEEDS(db.insertRecord(QStringLiteral("Email1"), record));

    // All three columns read back as value; in the empty case, NULL and '' would read alike here.
    const QString row = QStringList{value, value, value}.join(QLatin1Char('|'));
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT EAddress, FullName, \"Add\"\"Name\" FROM Email1")),
             QStringList{row});
}

void TestDatabase::insertRecordsStoresEveryRowInOrder()
{
    ScratchDatabase scratch;
    QVERIFY2(scratch.create(), qPrintable(scratch.db.errorMessage()));
    EmbeddedDatabase& db = scratch.db;
    VERIFY_SUCCEEDS(
        db.sqlExecute(QStringLiteral("create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, "
                                     "FullName Text, \"Add\"\"Name\" Text)")));
    // Six texts that would break a statement pieced together from text; each row takes them in
    // turn as its FullName.
    const QStringList odd = {"it's", "%1 %2", "", "Ö \"quoted\"", "x'00'", "; DROP TABLE Email1"};
    QStringList expected;
    QList<QStringList> rows;
    for (int row = 0; row < 5000; ++row) {
        rows << QStringList{QStringLiteral("a%1@example.com").arg(row), odd.at(row % odd.size()),
                            QStringLiteral("Name %1").arg(row)};
        expected << rows.last().join(QLatin1Char('|'));
    }
    // In the callback, columns are numbered from 0 in the order the names are given, and rows from
    // 0 up to the count.
    VERIFY_SUCCEEDS(
        db.insertRecords(QStringLiteral("Email1"), {"EAddress", "FullName", "Add\"Name"}, rows.size(),
                         [&](qsizetype row, int column) { return QStringView(rows.at(row).at(column)); }));
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT EAddress, FullName, \"Add\"\"Name\" FROM Email1 ORDER BY ID")),
             expected);
    // An empty text is stored as an empty text, not as NULL.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM Email1 WHERE FullName = ''")),
             QStringList({"833"}));
    // None of the 833 rows counted above is NULL. Row r gets odd[r % 6], whose index 2 is the
    // empty text, so rows 2, 8, …, 4994 hold it: (4994 - 2) / 6 + 1 = 833.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM Email1 WHERE FullName IS NULL")),
             QStringList({"0"}));
    // Zero rows is a success that adds nothing, as the count of 5000 below shows.
    VERIFY_SUCCEEDS(db.insertRecords(QStringLiteral("Email1"), {"EAddress"}, 0,
                                     [](qsizetype, int) { return QStringView(); }));
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM Email1")), QStringList({"5000"}));
}

void TestDatabase::insertRecordsStopsAtTheFirstFailure_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("stored");
    // The rows a, b, a, c go into a UNIQUE column. The second a fails with 19, a constraint
    // failure, while a and b stay stored and c is never inserted. Rows stored before the failure
    // are not rolled back.
    QTest::newRow("a row the table refuses") << "Email2"
                                             << "EAddress" << 19 << QStringList{"a", "b"};
    // These fail before any row is stored, with the general error code 1.
    QTest::newRow("no such column") << "Email2"
                                    << "Nothing" << 1 << QStringList();
    QTest::newRow("no such table") << "Missing"
                                   << "EAddress" << 1 << QStringList();
}

void TestDatabase::insertRecordsStopsAtTheFirstFailure()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, code);
    QFETCH(QStringList, stored);
    ScratchDatabase scratch;
    QVERIFY2(scratch.create(), qPrintable(scratch.db.errorMessage()));
    EmbeddedDatabase& db = scratch.db;
    VERIFY_SUCCEEDS(db.sqlExecute(
        QStringLiteral("create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text UNIQUE)")));
    const QStringList rows = {"a", "b", "a", "c"};
    QVERIFY(!db.insertRecords(table, {column}, rows.size(),
                              [&](qsizetype row, int) { return QStringView(rows.at(row)); }));
    QCOMPARE(db.errorCode(), code);
    // Email2 exists in every case, so it can be read even after a failure on the table Missing.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")), stored);
    // The next statement starts afresh.
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES ('d')")));
}

void TestDatabase::selectGivesEveryValueOfEveryRow()
{
    ScratchDatabase scratch;
    QVERIFY2(scratch.create(), qPrintable(scratch.db.errorMessage()));
    EmbeddedDatabase& db = scratch.db;
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("create table t (a, b, c)")));
    VERIFY_SUCCEEDS(
        db.sqlExecute(QStringLiteral("INSERT INTO t VALUES (1, 'one', NULL), (2.5, x'414243', 'last')")));
    const auto rs = db.sqlSelect(QStringLiteral("SELECT a, b, c FROM t ORDER BY a"));
    QVERIFY(rs);
    QCOMPARE(rs->fieldCount(), 3);
    // Integers come back as qlonglong, reals as double, and blobs as QByteArray.
    QCOMPARE(rs->idxField(1).value(), QVariant(qlonglong(1)));
    QCOMPARE(rs->idxField(2).stringValue(), QStringLiteral("one"));
    QVERIFY(rs->idxField(3).value().isNull());
    rs->moveNext();
    QCOMPARE(rs->idxField(1).value(), QVariant(2.5));
    QCOMPARE(rs->idxField(2).value(), QVariant(QByteArray("ABC")));
    QCOMPARE(rs->field(QStringLiteral("C")).stringValue(), QStringLiteral("last"));
    QVERIFY(!rs->eof());
    rs->moveNext();
    QVERIFY(rs->eof());
    // Past the last row, a field reads as an empty text.
    QCOMPARE(rs->idxField(1).stringValue(), QString());
    const auto none = db.sqlSelect(QStringLiteral("SELECT a FROM t WHERE a > 10"));
    QVERIFY(none && none->eof());
    // A query with no rows is at eof at once and reads to an empty list.
    QCOMPARE(none->readToEnd(), QList<QStringList>());

    // What is left of the rows, all at once.
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("INSERT INTO t VALUES (3, NULL, 'third')")));
    // readToEnd starts from the current row: skipping 1 leaves the last two rows, and skipping all
    // 3 leaves none. NULL reads as "" here too.
    for (const int skipped : {0, 1, 3}) {
        const auto all = db.sqlSelect(QStringLiteral("SELECT a, b, c FROM t ORDER BY a"));
        for (int i = 0; i < skipped; ++i)
            all->moveNext();
        const QList<QStringList> rows = {{"1", "one", ""}, {"2.5", "ABC", "last"}, {"3", "", "third"}};
        QCOMPARE(all->readToEnd(), rows.mid(skipped));
        QVERIFY(all->eof());
    }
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
        QVERIFY(db.autoCommit());
        VERIFY_SUCCEEDS(db.sqlExecute(CreateEmail2));

        // Under AutoCommit there is never a transaction to end, and ending none is no failure.
        QVERIFY(!db.sqlExecute(QStringLiteral("not sql")));
        // A rollback with no transaction open succeeds, and it clears the error of the failed
        // statement before it.
        db.rollback();
        QVERIFY(!db.error());
        VERIFY_SUCCEEDS(db.sqlExecute(insert, {QStringLiteral("kept")}));
        VERIFY_SUCCEEDS(db.commit());
        db.rollback();
        QVERIFY(!db.error());

        // From here on, statements run in a transaction that lasts until commit or rollback.
        db.setAutoCommit(false);
        VERIFY_SUCCEEDS(db.sqlExecute(insert, {QStringLiteral("rolled back")}));
        db.rollback();
        QVERIFY(!db.error());
        QCOMPARE(rowsOf(db, select), QStringList{QStringLiteral("kept")});
        VERIFY_SUCCEEDS(db.sqlExecute(insert, {QStringLiteral("committed")}));
        VERIFY_SUCCEEDS(db.commit());
        // This connection sees the row, but it is never committed and is lost when the connection
        // closes at the end of the scope.
        VERIFY_SUCCEEDS(db.sqlExecute(insert, {QStringLiteral("never committed")}));
        QCOMPARE(rowsOf(db, select).size(), 3);
    }
    EmbeddedDatabase db;
    QVERIFY2(openDatabase(db, file, false), qPrintable(db.errorMessage()));
    // The reopened file holds only the row written under AutoCommit and the committed one.
    QCOMPARE(rowsOf(db, select), (QStringList{QStringLiteral("kept"), QStringLiteral("committed")}));
}

void TestDatabase::scopedTransactionRollsBackUnlessCommitted_data()
{
    QTest::addColumn<QString>("savepoint");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QStringList>("stored");
    // An empty savepoint name makes a plain transaction; a name makes a savepoint.
    QTest::newRow("transaction committed") << QString() << false << true << QStringList{"inner"};
    QTest::newRow("transaction left") << QString() << false << false << QStringList();
    QTest::newRow("savepoint released") << "step" << false << true << QStringList{"inner"};
    QTest::newRow("savepoint left") << "step" << false << false << QStringList();
    QTest::newRow("savepoint released inside a transaction")
        << "step" << true << true << QStringList{"outer", "inner"};
    QTest::newRow("savepoint left inside a transaction") << "step" << true << false << QStringList{"outer"};
    // A name holding both quote characters, which must be quoted wherever the savepoint is named
    // in SQL.
    QTest::newRow("savepoint named oddly") << "it's \"odd\"" << true << false << QStringList{"outer"};
}

void TestDatabase::scopedTransactionRollsBackUnlessCommitted()
{
    QFETCH(QString, savepoint);
    QFETCH(bool, inside);
    QFETCH(bool, commit);
    QFETCH(QStringList, stored);
    ScratchDatabase scratch;
    QVERIFY2(scratch.create(), qPrintable(scratch.db.errorMessage()));
    EmbeddedDatabase& db = scratch.db;
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("create table t (a)")));
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?)");
    {
        // Optional, so the outer transaction is begun only in the rows that ask for it, and
        // committed after the inner one has ended.
        std::optional<ScopedTransaction> outer;
        if (inside) {
            outer.emplace(db);
            VERIFY_SUCCEEDS(outer->begun());
            VERIFY_SUCCEEDS(db.sqlExecute(insert, {QStringLiteral("outer")}));
        }
        {
            // Leaving this scope without a commit undoes only what was done since it began; the
            // outer row stays.
            ScopedTransaction transaction(db, savepoint);
            VERIFY_SUCCEEDS(transaction.begun());
            VERIFY_SUCCEEDS(db.sqlExecute(insert, {QStringLiteral("inner")}));
            if (commit)
                VERIFY_SUCCEEDS(transaction.commit());
        }
        if (outer)
            VERIFY_SUCCEEDS(outer->commit());
    }
    // Read through another connection: nothing is left open.
    EmbeddedDatabase reader;
    // Opened on the same file while the scratch database is still open.
    QVERIFY(openDatabase(reader, FolderItem(scratch.dir.path()).child(QStringLiteral("db")), false));
    QCOMPARE(rowsOf(reader, QStringLiteral("SELECT a FROM t ORDER BY rowid")), stored);
}

void TestDatabase::scopedTransactionKeepsTheFailureToReport()
{
    ScratchDatabase scratch;
    QVERIFY2(scratch.create(), qPrintable(scratch.db.errorMessage()));
    EmbeddedDatabase& db = scratch.db;
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("create table t (a UNIQUE)")));
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?)");

    // Left after a failure: rolled back, and the failure is still the one to report.
    {
        // Left without a commit after the second insert fails on UNIQUE.
        ScopedTransaction transaction(db);
        VERIFY_SUCCEEDS(db.sqlExecute(insert, {1}));
        QVERIFY(!db.sqlExecute(insert, {1}));
    }
    // The rollback on leaving does not overwrite the failure: the code is still 19, and no row
    // remains.
    QCOMPARE(db.errorCode(), 19);
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM t")), QStringList{"0"});
    {
        ScopedTransaction savepoint(db, QStringLiteral("step"));
        QVERIFY(!db.sqlExecute(QStringLiteral("not sql")));
        // An explicit rollback keeps the code of the statement that failed.
        savepoint.rollback();
        QCOMPARE(db.errorCode(), 1);
        // After the rollback there is nothing left to commit, so the commit fails.
        QVERIFY(!savepoint.commit());
    }
    QCOMPARE(db.errorCode(), 1);

    // A commit that fails leaves the work open; leaving the scope rolls it back and keeps the
    // commit's failure.
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("PRAGMA foreign_keys = ON")));
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("create table parent (id INTEGER PRIMARY KEY)")));
    // DEFERRED moves the foreign key check to the commit. The child row refers to parent 7, which
    // does not exist, so the insert succeeds and the commit fails with 19.
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral(
        "create table child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)")));
    {
        ScopedTransaction transaction(db);
        VERIFY_SUCCEEDS(db.sqlExecute(insert, {2}));
        VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("INSERT INTO child VALUES (7)")));
        const DatabaseResult committed = transaction.commit();
        QCOMPARE(committed.errorCode(), 19);
    }
    QCOMPARE(db.errorCode(), 19);
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM t")), QStringList{"0"});

    // One that cannot begin, inside another, neither commits nor rolls back the one it is in.
    {
        ScopedTransaction outer(db);
        VERIFY_SUCCEEDS(db.sqlExecute(insert, {3}));
        {
            ScopedTransaction inner(db);
            QVERIFY(!inner.begun());
            // The commit reports the failure of begun, not one of its own.
            QCOMPARE(inner.commit().errorMessage(), inner.begun().errorMessage());
        }
        VERIFY_SUCCEEDS(outer.commit());
    }
    // Only the outer's row 3 is stored; the earlier rows 1 and 2 were rolled back.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT a FROM t")), QStringList{"3"});
}

void TestDatabase::waitsForABriefLock()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("vellodrin"));
    EmbeddedDatabase holder;
    QVERIFY(openDatabase(holder, file, true));
    VERIFY_SUCCEEDS(holder.sqlExecute(CreateEmail2));
    // Made after holder and before the other connections, so only their connections go through the
    // watch, and every sleep it counts is theirs. Being declared first among those connections, it
    // is also destroyed after them.
    SleepWatch sleeps;
    EmbeddedDatabase reader;
    // Long enough that the reader is still waiting when the thread below lets the lock go.
    reader.setBusyTimeout(2 * Patience);
    QVERIFY(openDatabase(reader, file, false));

    // The holder keeps an exclusive lock, so the reader's select finds the file busy.
    VERIFY_SUCCEEDS(holder.sqlExecute(QStringLiteral("BEGIN EXCLUSIVE")));
    // Another program's lock, let go once the reader has met it and waits: the reader goes on
    // rather than failing.
    bool readerWaited = false;
    // Waits for the reader's first sleep, which shows the reader is in its busy wait, and then
    // rolls back. If no sleep comes within the bound, it rolls back anyway, and readerWaited fails
    // the test.
    std::thread release([&] {
        readerWaited = sleeps.waitForFirst(2 * PatienceDuration);
        holder.rollback();
    });
    const auto rs = reader.sqlSelect(QStringLiteral("SELECT EAddress FROM Email2"));
    // readerWaited is read only after join, once the thread has set it.
    release.join();
    QVERIFY(readerWaited);
    QVERIFY2(rs, qPrintable(reader.errorMessage()));

    // Without the wait the same lock fails the read at once, without a moment's sleep.
    VERIFY_SUCCEEDS(holder.sqlExecute(QStringLiteral("BEGIN EXCLUSIVE")));
    const int slept = sleeps.count();
    // No busy timeout is set, so the held lock fails the opening at once.
    EmbeddedDatabase impatient;
    QVERIFY(!openDatabase(impatient, file, false));
    QCOMPARE(impatient.errorCode(), 5);
    QCOMPARE(impatient.errorMessage(), QStringLiteral("database is locked"));
    // Opened after the watch, so any sleep would have been counted; the count has not changed.
    QCOMPARE(sleeps.count(), slept);
    holder.rollback();
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "TestDatabase.moc"
