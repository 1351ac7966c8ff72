/*
 * Runs the program end to end through ProgramRun and checks that what it finds on disk survives.
 * Each test prepares the settings file, the encrypted address database or the support folder in
 * some odd state, starts the program, presses window buttons as a user would, and compares the
 * dialogs shown with expected text. The files are then read again, the tables through a connection
 * of the test's own, and compared with what was there before. The data-driven tests pair a _data
 * method listing rows with a test that fetches one row by QFETCH and builds that row's state
 * before the start.
 */
#include "BuildSettings.h"
#include "app/App.h"
#include "app/Module1.h"
#include "app/WindowPosition.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/RecordSet.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/ListBox.h"
#include "tests/support/DatabaseChecks.h"
#include "tests/support/OddFiles.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

// Damaged, locked, odd or foreign files and folders: what the program finds on disk is still there,
// or is what the user saved, after a start, a visit to the preferences window and Close.

namespace {

// Two sender rows of three fields each, stored before a start so that rowsOnDisk can show them
// unchanged after Close.
const QList<QStringList> Senders = {{"ann@example.com", "Ann", "Ann <ann@example.com>"},
                                    {"bob@example.org", "Bob", "Bob <bob@example.org>"}};
// Five recipients. Email2 is read by ID, so after a successful save the list reads as these five
// followed by Added.
const QStringList Recipients = {"r1@example.com", "r2@example.com", "r3@example.com", "r4@example.com",
                                "r5@example.com"};
// The address typed into the preferences window's second list. It must end up as the last row of
// Email2 when Close saves, and be absent when it does not.
const QString Added = QStringLiteral("new@example.com");

// The state of the database file that tablesSurviveStartAndClose builds before the start. Each
// value selects one branch of its switch and of its expected messages.
enum class Found {
    LockedWhilePreferencesOpen, // another program holds the database lock
    SenderTableOfOtherColumns,  // an Email1 without FullName
    FileOfNoBytes,              // "vellodrin" exists and is empty
    FileOfSQLCipher3Defaults,   // made by the sqlcipher tool, as it comes
};

// A file that cannot be opened reads as the text "(missing)" rather than as empty bytes, so a
// missing file and an empty one compare as different.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Every row of a table as the file holds it, read through a connection of its own; nothing for a
// table that is not there.
QStringList rowsOnDisk(const QString& path, const QString& sql)
{
    // Uses its own connection keyed with the build's key, apart from any connection the program
    // opens.
    EmbeddedDatabase db;
    db.setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
    db.setDatabaseFile(FolderItem(path));
    QStringList rows;
    // A failed connection yields a single row starting with "error: ". Two reads that fail the
    // same way therefore still compare equal, and a difference shows the reason.
    if (!db.connect())
        return {QStringLiteral("error: ") + db.errorMessage()};
    auto rs = db.sqlSelect(sql);
    // The loop also checks rs, so a select that returns no record set gives an empty list. Fields
    // are numbered from 1 and joined by '|', so a row of 1, a and b becomes "1|a|b".
    for (; rs && !rs->eof(); rs->moveNext()) {
        QStringList fields;
        for (int k = 1; k <= rs->fieldCount(); ++k)
            fields << rs->idxField(k).stringValue();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// The message of Close that names the lists it did not save, each with the reason.
bool saysNotSaved(const QString& message, const QStringList& lists, const ProgramRun& run)
{
    // The opening depends on the count: one list takes the singular wording ending in "it", two or
    // more the plural ending in "they". With two lists, the message must hold both names between
    // blank lines, one per line, and end with the database path.
    const QString opening = lists.size() == 1
                                ? QStringLiteral("This address list was not saved, because it")
                                : QStringLiteral("These address lists were not saved, because they");
    return message.startsWith(opening + QStringLiteral(" could not be read from the database")) &&
           message.contains(QStringLiteral("\n\n") + lists.join(QLatin1Char('\n')) +
                            QStringLiteral("\n\n")) &&
           message.endsWith(QStringLiteral("Database file: ") + run.databasePath());
}

// What stands at a path of the program's: an odd entry, or an entry of another account's.
enum class Standing {
    Pipe,
    LinkToDevice,
    Folder,
    LinkIntoFolderOfAnotherAccount,
    OfAnotherAccount,
    LinkToFolderOfTheUser,
    LinkToFileOfTheUser,  // in a folder of the user's own, as a dotfiles folder
    LinkOfAnotherAccount, // to such a file or folder, the link another account's
    LinkLoop,             // a link to itself
    ChainOfLinks,         // to such a file, as many links as the system follows
    ChainOfLinksPastTheLimit,
};

// Links the system follows in one path, past which it gives up (ELOOP).
constexpr int MostLinks = 40;

// Only Pipe and LinkToDevice get kinds of their own, and every other standing makes a folder. The
// start test calls this only from its default branch, which is reached by Pipe, LinkToDevice and
// Folder.
OddFiles::Kind oddKind(Standing standing)
{
    switch (standing) {
    case Standing::Pipe:
        return OddFiles::Kind::Pipe;
    case Standing::LinkToDevice:
        return OddFiles::Kind::LinkToDevice;
    default:
        return OddFiles::Kind::Folder;
    }
}

} // namespace

// Registers the enums with Qt's meta-type system so that QTest::addColumn and QFETCH can carry
// them in data rows.
Q_DECLARE_METATYPE(Found)
Q_DECLARE_METATYPE(Standing)

class TestDataKept : public QObject {
    Q_OBJECT
private slots:
    void tablesSurviveStartAndClose_data();
    void tablesSurviveStartAndClose();
    void supportFolderPathThatIsAFile();
    void readOnlySupportFolderIsNamedAsTheCause();
    void oddOrForeignEntriesNeverHoldUpTheStart_data();
    void oddOrForeignEntriesNeverHoldUpTheStart();
    void windowsOpenWithinReach_data();
    void windowsOpenWithinReach();
};

// recipientsSaved says whether Added must reach Email2 after Close. Only the locked case expects
// it lost, because there both lists fail to load.
void TestDataKept::tablesSurviveStartAndClose_data()
{
    QTest::addColumn<Found>("found");
    QTest::addColumn<bool>("recipientsSaved");
    QTest::newRow("lock held while the preferences window opens")
        << Found::LockedWhilePreferencesOpen << false;
    QTest::newRow("sender table of other columns") << Found::SenderTableOfOtherColumns << true;
    QTest::newRow("database file of no bytes") << Found::FileOfNoBytes << true;
    QTest::newRow("file of SQLCipher 3's defaults") << Found::FileOfSQLCipher3Defaults << true;
}

void TestDataKept::tablesSurviveStartAndClose()
{
    QFETCH(Found, found);
    QFETCH(bool, recipientsSaved);
    ProgramRun run;
    // Nine settings fields. The first two are the main window's left and top, as
    // windowsOpenWithinReach checks, and the other seven are left empty.
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    const QString path = run.databasePath();
    switch (found) {
    case Found::LockedWhilePreferencesOpen:
        // Both tables get rows, so both lists have something the lock keeps from being read.
        run.storeAddresses(Senders, Recipients);
        break;
    case Found::SenderTableOfOtherColumns: {
        // Only recipients are stored. Email1 is then replaced by a table without FullName that
        // holds one row, so the sender query fails while Email2 stays intact.
        run.storeAddresses({}, Recipients);
        EmbeddedDatabase db;
        db.setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
        db.setDatabaseFile(FolderItem(path));
        QVERIFY(db.connect());
        VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("DROP TABLE Email1")));
        VERIFY_SUCCEEDS(db.sqlExecute(
            QStringLiteral("create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, "
                           "AddName Text, Nickname Text)")));
        VERIFY_SUCCEEDS(
            db.sqlExecute(QStringLiteral("INSERT INTO Email1 (EAddress, AddName, Nickname) VALUES "
                                         "('ann@example.com', 'Ann <ann@example.com>', 'annie')")));
        break;
    }
    case Found::FileOfNoBytes:
        QVERIFY(FolderItem(path).createTextFile());
        break;
    case Found::FileOfSQLCipher3Defaults:
        // The fixture was written under one key. A build with any other key could not open it, so
        // the row is skipped rather than failed.
        if (QByteArray(BuildSettings::DatabaseKey) != "482915")
            QSKIP("The fixture is keyed for the default build key");
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/database/sqlcipher3-defaults.db"), path));
        // Sets the copy to owner read and write only, whatever mode it was copied with.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        break;
    }
    const QString senders = QStringLiteral("SELECT * FROM Email1 ORDER BY ID");
    const QString recipients = QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID");
    // An empty file holds no tables, so the rows before the start are taken as empty instead of
    // being read from it.
    const QStringList sendersBefore =
        found == Found::FileOfNoBytes ? QStringList() : rowsOnDisk(path, senders);
    const QStringList recipientsBefore =
        found == Found::FileOfNoBytes ? QStringList() : rowsOnDisk(path, recipients);
    QStringList messages;
    QStringList unsaved;

    run.start();
    // None of these cases may make the program quit at start.
    QVERIFY(!App().isQuitting());
    EmbeddedDatabase holder;
    // holder is declared outside this block so that it outlives it. It takes an exclusive lock
    // after the start but before the preferences window opens, so loading both lists there fails
    // with error 5.
    if (found == Found::LockedWhilePreferencesOpen) {
        holder.setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
        holder.setDatabaseFile(FolderItem(path));
        QVERIFY(holder.connect());
        VERIFY_SUCCEEDS(holder.sqlExecute(QStringLiteral("BEGIN EXCLUSIVE")));
        messages << run.databaseError(5, QStringLiteral("database is locked"));
        unsaved << QStringLiteral("Senders (E-mail 1): database is locked (Database Error: 5)")
                << QStringLiteral("Recipients (E-mail 2): database is locked (Database Error: 5)");
    } else if (found == Found::SenderTableOfOtherColumns) {
        // The main window's sender popup meets the missing column first, at start-up.
        messages << run.databaseError(1, QStringLiteral("no such column: FullName"));
        // Only Senders goes unsaved here. Recipients loaded normally, which is why this row
        // expects Added saved.
        unsaved << QStringLiteral("Senders (E-mail 1): no such column: FullName (Database Error: 1)");
    }

    Window1().PrefButton1_Action();
    // The class keyword is needed because WindowP also names the function that returns the window.
    // Without it, WindowP() would be a temporary, which cannot bind to this reference.
    class WindowP& prefs = WindowP();
    prefs.EmailListbox2->addRow(Added);
    // Releases the lock before Close, so the lists go unsaved because they could not be read, not
    // because the file is still locked.
    holder.rollback();
    prefs.CloseButton1_Action();

    // When lists went unsaved, Close's message is the last dialog. It is checked by saysNotSaved
    // and removed, so the remaining dialogs must equal the start's messages exactly. If no dialog
    // was shown, the comparison below fails instead.
    QStringList shown = run.dialogs.messages();
    if (!unsaved.isEmpty() && !shown.isEmpty())
        QVERIFY2(saysNotSaved(shown.takeLast(), unsaved, run), qPrintable(run.dialogs.messages().last()));
    QCOMPARE(shown, messages);
    // Senders must be unchanged in every case, including those where recipients were saved.
    QCOMPARE(rowsOnDisk(path, senders), sendersBefore);
    // Added is expected last because rowsOnDisk reads recipients in ID order.
    QCOMPARE(rowsOnDisk(path, recipients),
             recipientsSaved ? recipientsBefore + QStringList{Added} : recipientsBefore);
    // The empty file must not have been turned into a plain, unencrypted SQLite file, which would
    // begin with this header text.
    if (found == Found::FileOfNoBytes)
        QVERIFY(!contentOf(path).startsWith("SQLite format 3"));
}

// A plain file sits where the support folder belongs. The start must show one message and quit
// before making any window, and must leave the file's bytes as they were.
void TestDataKept::supportFolderPathThatIsAFile()
{
    ProgramRun run;
    // Makes the parent folder so that the file can be put in the support folder's place.
    QVERIFY(QDir().mkpath(run.environment.dataHome()));
    QFile file(run.supportFolder());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("notes of mine\n");
    file.close();
    run.start();
    QCOMPARE(run.dialogs.messages(),
             QStringList{QStringLiteral("Vellodrin keeps its settings and addresses in the folder %1, but "
                                        "that path exists and is not a folder. Move or rename it, then start "
                                        "Vellodrin again.")
                             .arg(run.supportFolder())});
    QVERIFY(App().isQuitting());
    QVERIFY(!ImplicitInstance<class Window1>::existing());
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    QCOMPARE(contentOf(run.supportFolder()), QByteArray("notes of mine\n"));
}

void TestDataKept::readOnlySupportFolderIsNamedAsTheCause()
{
    // Root ignores the folder's mode, so saving would succeed and the expected errors would not
    // appear.
    if (::geteuid() == 0)
        QSKIP("Root writes into read-only folders");
    ProgramRun run;
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run.storeAddresses(Senders, Recipients);
    const QStringList before = rowsOnDisk(run.databasePath(), QStringLiteral("SELECT EAddress FROM Email2"));
    // Made by an earlier run, the lock file still keeps a second copy off the read-only folder; without
    // it the program would not run there at all.
    TestFiles::write(FolderItem(run.supportFolder() + QStringLiteral("/.lock")), QByteArray());
    // Read-only for everyone, as a user makes a folder read-only; others lose what they may do there.
    QCOMPARE(::chmod(QFile::encodeName(run.supportFolder()).constData(), 0555), 0);
    run.start();
    Window1().PrefButton1_Action();
    WindowP().EmailListbox2->addRow(Added);
    WindowP().CloseButton1_Action();
    // Gives the owner back write and search rights once Close has run, before the database is read
    // again.
    QFile::setPermissions(run.supportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Each database error must end with this cause, naming both the database file and the
    // read-only folder.
    const QString cause =
        QStringLiteral("Database file: %1\nThe folder %2 is read-only, so nothing can be saved in it.")
            .arg(run.databasePath(), run.supportFolder());
    QStringList databaseMessages;
    for (const QString& message : run.dialogs.messages()) {
        if (message.startsWith(QStringLiteral("Database Error: ")))
            databaseMessages << message;
    }
    // Only dialogs starting with "Database Error: " are counted here, and exactly two of them are
    // expected.
    QCOMPARE(databaseMessages.size(), 2);
    for (const QString& message : databaseMessages)
        QVERIFY2(message.endsWith(cause), qPrintable(message));
    // Email2 must be unchanged, so Added never reached the file.
    QCOMPARE(rowsOnDisk(run.databasePath(), QStringLiteral("SELECT EAddress FROM Email2")), before);
}

// Rows are grouped by entry: the settings file, Domain.txt, the database file, the lock file, and
// the support folder itself. runs is false for every row where the program must quit at start, and
// in those rows there is no saving step whose message could follow.
void TestDataKept::oddOrForeignEntriesNeverHoldUpTheStart_data()
{
    // The entry's name in the support folder; "" for the support folder itself.
    QTest::addColumn<QString>("name");
    QTest::addColumn<Standing>("standing");
    // The messages of the start, and of saving the settings afterwards when the program runs;
    // "<path>" stands for the entry's path, "<others>" for the folder of another account's.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("runs");

    const QString unreadSettings = QStringLiteral("The settings file <path> could not be read: it is not a "
                                                  "regular file\n\nThe default settings are used.");
    const QString unsaved = QStringLiteral("The settings could not be saved to \"<path>\": ");
    // A link chain past the limit and a link loop fail the same way: reading reports ELOOP's text,
    // and saving calls the link one that leads nowhere.
    const QStringList leadsNowhere = {
        QStringLiteral("The settings file <path> could not be read: Too many levels of symbolic links\n\nThe "
                       "default settings are used."),
        unsaved + QStringLiteral("it is a link that leads nowhere")};
    QTest::newRow("Preferences.txt: pipe")
        << "Preferences.txt" << Standing::Pipe
        << QStringList{unreadSettings, unsaved + QStringLiteral("it is not a regular file")} << true;
    QTest::newRow("Preferences.txt: link to /dev/zero")
        << "Preferences.txt" << Standing::LinkToDevice
        << QStringList{unreadSettings, unsaved + QStringLiteral("it is a link to something that is not a "
                                                                "regular file")}
        << true;
    QTest::newRow("Preferences.txt: folder")
        << "Preferences.txt" << Standing::Folder
        << QStringList{unreadSettings, unsaved + QStringLiteral("it is not a regular file")} << true;
    QTest::newRow("Preferences.txt: link into a folder of another account")
        << "Preferences.txt" << Standing::LinkIntoFolderOfAnotherAccount
        << QStringList{unsaved + QStringLiteral("it is a link into <others>, a folder of another account")}
        << true;
    // Saved through the link, which stays.
    QTest::newRow("Preferences.txt: link to a file of the user's")
        << "Preferences.txt" << Standing::LinkToFileOfTheUser << QStringList() << true;
    QTest::newRow("Preferences.txt: link of another account")
        << "Preferences.txt" << Standing::LinkOfAnotherAccount
        << QStringList{unsaved + QStringLiteral("it is reached through <path>, a link of another account")}
        << true;
    // 40 equals MostLinks, so the system still resolves the chain and the settings are read and
    // saved through it.
    QTest::newRow("Preferences.txt: chain of 40 links to a file of the user's")
        << "Preferences.txt" << Standing::ChainOfLinks << QStringList() << true;
    // One link more than MostLinks, so the chain gets the same messages as a loop.
    QTest::newRow("Preferences.txt: chain of 41 links")
        << "Preferences.txt" << Standing::ChainOfLinksPastTheLimit << leadsNowhere << true;
    QTest::newRow("Preferences.txt: link loop")
        << "Preferences.txt" << Standing::LinkLoop << leadsNowhere << true;

    // Made only with the support folder, and never opened later.
    QTest::newRow("Domain.txt: pipe") << "Domain.txt" << Standing::Pipe << QStringList() << true;
    QTest::newRow("Domain.txt: link to /dev/zero")
        << "Domain.txt" << Standing::LinkToDevice << QStringList() << true;

    const QString notRegularDatabase =
        QStringLiteral("Database Error: 14\n\nunable to open database file: it is "
                       "not a regular file\n\nDatabase file: <path>");
    // %1 is filled in each row with the reason the file is refused.
    const QString refusedDatabase = QStringLiteral(
        "Vellodrin will not use the database file <path>: %1.\n\nAnother account could read or change the "
        "addresses kept there, so Vellodrin has to quit.");
    // A pipe or a device has no bytes, as a new database has, yet is none.
    QTest::newRow("database: pipe") << "vellodrin" << Standing::Pipe << QStringList{notRegularDatabase}
                                    << false;
    QTest::newRow("database: link to /dev/zero")
        << "vellodrin" << Standing::LinkToDevice << QStringList{notRegularDatabase} << false;
    QTest::newRow("database: folder")
        << "vellodrin" << Standing::Folder << QStringList{notRegularDatabase} << false;
    QTest::newRow("database: link into a folder of another account")
        << "vellodrin" << Standing::LinkIntoFolderOfAnotherAccount
        << QStringList{refusedDatabase.arg(
               QStringLiteral("it is a link into <others>, a folder of another account"))}
        << false;
    QTest::newRow("database: another account's")
        << "vellodrin" << Standing::OfAnotherAccount
        << QStringList{refusedDatabase.arg(QStringLiteral("it belongs to another account"))} << false;
    QTest::newRow("database: link of another account")
        << "vellodrin" << Standing::LinkOfAnotherAccount
        << QStringList{refusedDatabase.arg(
               QStringLiteral("it is reached through <path>, a link of another account"))}
        << false;

    // A pipe or a folder locks as a file does; a link is refused.
    QTest::newRow(".lock: pipe") << ".lock" << Standing::Pipe << QStringList() << true;
    QTest::newRow(".lock: folder") << ".lock" << Standing::Folder << QStringList() << true;
    QTest::newRow(".lock: link to /dev/zero")
        << ".lock" << Standing::LinkToDevice
        << QStringList{QStringLiteral("Vellodrin could not lock the file <path>: Too many levels of symbolic "
                                      "links.\n\nThe lock keeps a "
                                      "second copy of Vellodrin from working on the same settings and "
                                      "addresses, so Vellodrin has to "
                                      "quit.")}
        << false;

    const QString notAFolder = QStringLiteral(
        "Vellodrin keeps its settings and addresses in the folder <path>, but that path exists "
        "and is not a folder. Move or rename it, then start Vellodrin again.");
    const QString refusedFolder = QStringLiteral(
        "Vellodrin will not use the folder <path>: %1.\n\nAnother account could read or change the settings "
        "and addresses kept there, so Vellodrin has to quit.");
    QTest::newRow("support folder: pipe") << "" << Standing::Pipe << QStringList{notAFolder} << false;
    QTest::newRow("support folder: link to /dev/zero")
        << "" << Standing::LinkToDevice << QStringList{notAFolder} << false;
    QTest::newRow("support folder: link into a folder of another account")
        << "" << Standing::LinkIntoFolderOfAnotherAccount
        << QStringList{refusedFolder.arg(
               QStringLiteral("it is a link into <others>, a folder of another account"))}
        << false;
    QTest::newRow("support folder: another account's")
        << "" << Standing::OfAnotherAccount
        << QStringList{refusedFolder.arg(QStringLiteral("it belongs to another account"))} << false;
    QTest::newRow("support folder: link to a folder of the user's")
        << "" << Standing::LinkToFolderOfTheUser << QStringList() << true;
    QTest::newRow("support folder: link of another account")
        << "" << Standing::LinkOfAnotherAccount
        << QStringList{refusedFolder.arg(
               QStringLiteral("it is reached through <path>, a link of another account"))}
        << false;
}

// Each start ends, with its message or the fallback, within a bound; the entry is left as it was,
// and nothing is made in another account's folder.
void TestDataKept::oddOrForeignEntriesNeverHoldUpTheStart()
{
    QFETCH(QString, name);
    QFETCH(Standing, standing);
    QFETCH(QStringList, messages);
    QFETCH(bool, runs);
    ProgramRun run;
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run.storeAddresses(Senders, Recipients);
    // As an earlier run leaves them.
    for (const char* made : {"/Domain.txt", "/.lock"})
        TestFiles::write(FolderItem(run.supportFolder() + QLatin1String(made)), QByteArray());
    // An empty name means the entry under test is the support folder itself.
    const QString path = name.isEmpty() ? run.supportFolder() : run.supportFolder() + QLatin1Char('/') + name;
    // Both folders lie in the test environment, outside the support folder.
    const QString others = run.environment.path() + QStringLiteral("/others");
    const QString mine = run.environment.path() + QStringLiteral("/mine");

    switch (standing) {
    case Standing::OfAnotherAccount:
        // giveToAnotherAccount fails without root, and the row is then skipped.
        if (!OddFiles::giveToAnotherAccount(path))
            QSKIP("Only root can give a file to another account");
        break;
    case Standing::LinkIntoFolderOfAnotherAccount:
        if (!OddFiles::makeFolderOfAnotherAccount(others))
            QSKIP("Only root can make a folder of another account's");
        // The real settings file is moved into the other account's folder so that the link leads
        // to it. Any other file is removed, and for the support folder the whole folder is
        // removed.
        if (name == QLatin1String("Preferences.txt"))
            QVERIFY(QFile::rename(path, others + QLatin1Char('/') + name));
        else if (name.isEmpty())
            QVERIFY(QDir(path).removeRecursively());
        else
            QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(
            others + QStringLiteral("/") + (name.isEmpty() ? QStringLiteral("Vellodrin") : name), path));
        break;
    case Standing::LinkToFolderOfTheUser:
    case Standing::LinkToFileOfTheUser:
    case Standing::LinkOfAnotherAccount:
        QVERIFY(QDir().mkpath(mine));
        // The real entry is moved into the user's folder and a link put in its place, so its data
        // stays reachable only through the link.
        QVERIFY(QFile::rename(path, mine + QLatin1Char('/') +
                                        (name.isEmpty() ? QStringLiteral("Vellodrin") : name)));
        QVERIFY(QFile::link(mine + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("Vellodrin") : name),
                            path));
        // As a dotfiles folder may leave it.
        if (name.isEmpty())
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
        // For LinkOfAnotherAccount, the link itself is then given to another account, while its
        // target stays the user's.
        if (standing == Standing::LinkOfAnotherAccount && !OddFiles::giveToAnotherAccount(path))
            QSKIP("Only root can give a link to another account");
        break;
    case Standing::ChainOfLinks:
    case Standing::ChainOfLinksPastTheLimit: {
        QVERIFY(QDir().mkpath(mine));
        QVERIFY(QFile::rename(path, mine + QLatin1Char('/') + name));
        // The entry is the first link, each of the others in the user's folder.
        const int links = standing == Standing::ChainOfLinks ? MostLinks : MostLinks + 1;
        // The chain is built backwards from the real file. For 40 links, the loop runs from 40
        // down to 2 and makes link40 point to the file and each lower link point to the one above.
        // The entry then points to link2, giving 39 links in the folder plus the entry, 40 in all.
        QString next = mine + QLatin1Char('/') + name;
        for (int link = links; link > 1; --link) {
            const QString made = mine + QStringLiteral("/link%1").arg(link);
            QVERIFY(QFile::link(next, made));
            next = made;
        }
        QVERIFY(QFile::link(next, path));
        break;
    }
    case Standing::LinkLoop:
        QVERIFY(QFile::remove(path));
        // A link whose target is its own path, so resolving it never ends.
        QVERIFY(QFile::link(path, path));
        break;
    default:
        if (name.isEmpty())
            QVERIFY(QDir(path).removeRecursively());
        else
            QVERIFY(QFile::remove(path));
        // Reached by Pipe, LinkToDevice and Folder: the entry made by the setup is removed and the
        // odd one made in its place.
        OddFiles::make(path, oddKind(standing));
        break;
    }
    QString before = OddFiles::describe(path) + OddFiles::describe(others);
    // Behind the user's own link, a folder of the user's is made private as one reached directly is.
    if (standing == Standing::LinkToFolderOfTheUser)
        before.replace(QStringLiteral("mode 755"), QStringLiteral("mode 700"));
    // Empty when the path is not a link. It is compared only for the two standings that keep a
    // link to the user's file.
    const QString linkedTo = QFile::symLinkTarget(path);

    {
        // The block ends the watchdog's lifetime right after the start, so only the start is
        // timed.
        const Watchdog watchdog(2 * PatienceDuration, "The start");
        run.start();
    }
    // The program quits exactly when the row expects it not to run.
    QCOMPARE(App().isQuitting(), !runs);
    if (runs) {
        QVERIFY(ImplicitInstance<class Window1>::existing());
        const Watchdog watchdog(2 * PatienceDuration, "Saving the settings");
        // Saving the settings explicitly produces the save messages the rows list after the
        // start's.
        WindowP().RecordSettings();
    }
    // Placeholders in the expected text are filled with this run's real paths before comparing.
    QCOMPARE(run.dialogs.messages(), messages.replaceInStrings(QStringLiteral("<path>"), path)
                                         .replaceInStrings(QStringLiteral("<others>"), others));
    // Every standing except the two that save through a link must leave the entry and the other
    // account's folder exactly as described before.
    if (standing != Standing::LinkToFileOfTheUser && standing != Standing::ChainOfLinks) {
        QCOMPARE(OddFiles::describe(path) + OddFiles::describe(others), before);
        return;
    }
    QCOMPARE(QFile::symLinkTarget(path), linkedTo);
    // The file behind the link is what was saved, and it must come out private to the user.
    QCOMPARE(TestFiles::modeOf(mine + QLatin1Char('/') + name), mode_t(0600));
    const QStringList saved = run.readSettings();
    QCOMPARE(saved.size(), 9);
    QCOMPARE(saved.mid(0, 2), (QStringList{"100", "200"}));
}

// Each row gives the saved left and top, where the windows must open, the screen area after the
// start, and where the preferences window opens.
void TestDataKept::windowsOpenWithinReach_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QPoint>("opensAt");
    QTest::addColumn<QRect>("screenLater");
    // Where the preferences window opens; none given: above the main window by its toolbar's height.
    QTest::addColumn<QPoint>("preferencesAt");

    // The test screen is 1280 x 800; the main window 720 x 460, centred at 280, 170.
    const QPoint centred(280, 170);
    // With the same area, 280, 170 is (1280 - 720) / 2 and (800 - 460) / 2. A window at -550 still
    // shows 170 of its 720 pixels and stays where it was saved, while positions wholly off the
    // screen are centred.
    const QRect same(0, 0, 1280, 800);
    // A null QPoint selects the default expectation computed in windowsOpenWithinReach.
    QTest::newRow("on the screen") << QStringList{"100", "200"} << QPoint(100, 200) << same << QPoint();
    QTest::newRow("partly left of the screen")
        << QStringList{"-550", "200"} << QPoint(-550, 200) << same << QPoint();
    QTest::newRow("beyond the right edge") << QStringList{"5000", "200"} << centred << same << QPoint();
    QTest::newRow("left of the screen") << QStringList{"-2000", "200"} << centred << same << QPoint();
    QTest::newRow("below the screen") << QStringList{"100", "3000"} << centred << same << QPoint();
    QTest::newRow("above the screen") << QStringList{"100", "-300"} << centred << same << QPoint();
    // A smaller screen since start-up: the preferences window opens where it can be reached.
    QTest::newRow("screen grown smaller")
        << QStringList{"1000", "300"} << QPoint(1000, 300) << QRect(0, 0, 1024, 768) << QPoint(152, 154);
}

// The start position is checked three times: for the main window, for the preferences window, and
// in Module1's values.
void TestDataKept::windowsOpenWithinReach()
{
    QFETCH(QStringList, saved);
    QFETCH(QPoint, opensAt);
    QFETCH(QRect, screenLater);
    QFETCH(QPoint, preferencesAt);
    ProgramRun run;
    // Pads the two saved coordinates with seven empty fields, nine in all.
    run.writeSettings(saved + QStringList{"", "", "", "", "", "", ""});
    const QByteArray settingsBefore = contentOf(run.settingsPath());
    run.start();
    class Window1& main = Window1();
    class WindowP& prefs = WindowP();
    QCOMPARE(QPoint(main.left(), main.top()), opensAt);
    QCOMPARE(QPoint(prefs.left(), prefs.top()), opensAt);
    QCOMPARE(QPoint(Module1::WindowLeft, Module1::WindowTop), opensAt);
    QVERIFY(TitleBarReachable(main));

    // Shrinks the available area after the start, as a change of display would.
    run.screen.value.available = screenLater;
    if (preferencesAt.isNull())
        preferencesAt = opensAt - QPoint(0, main.toolbarHeight());
    main.PrefButton1_Action();
    QCOMPARE(QPoint(prefs.left(), prefs.top()), preferencesAt);
    QVERIFY(TitleBarReachable(prefs));
    // Moving windows into reach must not rewrite the settings file.
    QCOMPARE(contentOf(run.settingsPath()), settingsBefore);
}

QTEST_MAIN(TestDataKept)
#include "TestDataKept.moc"
