/*
 * Tests starting the program through ProgramRun. Each test first stages a support folder, settings
 * lines, a database or the environment (HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR, the umask, a file
 * size limit, refused mode changes). It then calls run.start() and checks whether App() is
 * quitting, the dialog messages recorded, the modes and contents left on disk, and the widgets of
 * Window1 and WindowP. Each data-driven slot pairs an _data method, which adds columns and rows,
 * with a test that QFETCHes them in the same order. A umask set for a start is put back right
 * after it. The anonymous-namespace helpers build databases and loose folders and read modes back
 * as octal text.
 */
#include "BuildSettings.h"
#include "app/App.h"
#include "app/Module1.h"
#include "app/core/AddressDatabase.h"
#include "app/core/OutgoingMailSession.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/RecordSet.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/TextField.h"
#include "tests/support/DatabaseChecks.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OddFiles.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RefusedModeChanges.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

// Where the data home is, for a start that must not make its support folder there.
enum class DataHome {
    OfAnotherAccount,                // mode 0777, as a shared folder
    MissingInFolderOfAnotherAccount, // its parts to be made in one
    InFolderOfAnotherAccount,        // the user's, two levels below one of another account's
    AnyAccountMayChange,             // of the user's, 0777 without the sticky bit
    StickyAnyAccountMayChange,       // 01777, as /tmp
    BelowAnyAccountMayChange,        // the user's, in a folder of the user's that is 0777
    BelowStickyAnyAccountMayChange,  // the same, 01777
    HomeOfAnotherAccount,            // ~/.local/share of the account whose HOME root runs with
    // The support folder in the data home is itself a link to open/Vellodrin, inside a folder that
    // is 0777.
    LinkIntoFolderAnyAccountMayChange,
    LinkOfTheUsersInStickyFolder, // in a folder as /tmp, to a folder of the user's
    // A link in a 01777 folder, owned by another account, leading to a folder of the user's.
    LinkOfAnotherAccountInStickyFolder,
    InFolderOfRootsGroup,          // root's, 0775, root's group, which holds no one else
    InFolderOfGroupHoldingAnother, // root's, 02775, the group of "nobody"
};

// Returns the table names from sqlite_master in name order. The query selects a single column,
// read with index 1. A null record set, as a failed query gives, yields an empty list, so a
// comparison with expected names fails instead of crashing.
QStringList tableNames(EmbeddedDatabase& db)
{
    QStringList names;
    auto rs =
        db.sqlSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (; rs && !rs->eof(); rs->moveNext())
        names << rs->idxField(1).stringValue();
    return names;
}

// The first entry names the folder and the rest name files. modesIn and makeLooseFolder skip it
// with mid(1) and take the word before the space as a file name. Modes are octal text without a
// leading zero: 0777 is written "777".
const QStringList LooseModes = {"folder 777", "Preferences.txt 666", "Domain.txt 666"};
const QStringList PrivateModes = {"folder 700", "Preferences.txt 600", "Domain.txt 600"};

// The modes of the support folder and of the files of LooseModes in it, links followed.
QStringList modesIn(const QString& folder)
{
    // arg(value, 0, 8) formats in base 8, so mode 0700 becomes "700", the same form LooseModes and
    // PrivateModes use.
    QStringList modes{QStringLiteral("folder %1").arg(TestFiles::modeOf(folder), 0, 8)};
    for (const QString& entry : LooseModes.mid(1)) {
        const QString name = entry.section(QLatin1Char(' '), 0, 0);
        modes << QStringLiteral("%1 %2").arg(name).arg(TestFiles::modeOf(folder + QLatin1Char('/') + name), 0,
                                                       8);
    }
    return modes;
}

// A support folder of the user's that others could change, as a umask of 000 leaves it, where the data
// home is there to hold it; false when it is not.
bool makeLooseFolder(const QString& folder)
{
    // The data home, the parent of the support folder, must already exist. When it does not,
    // nothing is made, so rows whose data home is still missing run without a loose folder.
    if (!QFileInfo(QFileInfo(folder).path()).isDir())
        return false;
    QDir().mkpath(folder);
    for (const QString& entry : LooseModes.mid(1)) {
        const QString file = folder + QLatin1Char('/') + entry.section(QLatin1Char(' '), 0, 0);
        // chmod does not pass through the umask, so each file ends at 0666 and the folder at 0777
        // whatever mask mkpath and write were run under.
        TestFiles::write(FolderItem(file), QByteArray());
        ::chmod(QFile::encodeName(file).constData(), 0666);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    return true;
}

// Creates an encrypted database file at path under the given key, holding one table, Email2.
// QVERIFY here returns from this helper on failure, not from the calling test.
void makeDatabase(const QString& path, const QString& key)
{
    EmbeddedDatabase db;
    db.setEncryptionKey(key);
    db.setDatabaseFile(FolderItem(path));
    QVERIFY(db.createDatabaseFile());
    VERIFY_SUCCEEDS(db.sqlExecute(
        QStringLiteral("create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text)")));
}

} // namespace

// Lets QTest::addColumn<DataHome> and QFETCH carry the enum in a QVariant.
Q_DECLARE_METATYPE(DataHome)

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // QTest runs each private slot as a test, in declaration order. A slot named X_data feeds rows
    // to X, which runs once per row.
    void firstStartCreatesFolderFilesAndEncryptedDatabase();
    void supportFolderIsPrivate_data();
    void supportFolderIsPrivate();
    void foldersMadeOnTheWayArePrivate_data();
    void foldersMadeOnTheWayArePrivate();
    void supportFolderWhereOthersCouldChangeItIsRefused_data();
    void supportFolderWhereOthersCouldChangeItIsRefused();
    void keepsToThePlaceItJudged();
    void modeChangesTheFileSystemRefusesAreNoObstacle();
    void folderTheFileSystemKeepsOpenIsRefused();
    void readOnlySupportFolderStaysReadOnly();
    void databaseThatCannotBeOpened_data();
    void databaseThatCannotBeOpened();
    void databaseThatCannotBeMadeIsToldAndGoes_data();
    void databaseThatCannotBeMadeIsToldAndGoes();
    void storedListsLoad_data();
    void storedListsLoad();
    void readAheadTakesOnlyAFolderTheStartKeeps_data();
    void readAheadTakesOnlyAFolderTheStartKeeps();
    void readsTheSettings_data();
    void readsTheSettings();
    void missingSettingsFileAppliesNothing();
    void settingsFilePastTheBoundIsNotRead_data();
    void settingsFilePastTheBoundIsNotRead();
    void flagFieldsAgreeWithTheirBoxes();
    void startRemovesSendFoldersOfCopiesThatAreGone_data();
    void startRemovesSendFoldersOfCopiesThatAreGone();
};

void TestStartup::firstStartCreatesFolderFilesAndEncryptedDatabase()
{
    ProgramRun run;
    run.start();
    QVERIFY(!App().isQuitting());
    const QString folder = run.supportFolder();
    // A first start leaves both text files empty.
    QCOMPARE(QFile(folder + QStringLiteral("/Preferences.txt")).size(), 0);
    QVERIFY(QFile::exists(folder + QStringLiteral("/Domain.txt")));
    QCOMPARE(QFile(folder + QStringLiteral("/Domain.txt")).size(), 0);

    QFile file(folder + QStringLiteral("/vellodrin"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with the text "SQLite format 3". Not finding it in the first 16
    // bytes shows the file is encrypted on disk.
    QVERIFY(!file.read(16).startsWith("SQLite format 3"));

    EmbeddedDatabase keyed;
    // Only the build's key opens the file; tableNames returns the four tables sorted by name.
    keyed.setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
    keyed.setDatabaseFile(FolderItem(file.fileName()));
    QVERIFY(keyed.connect());
    QCOMPARE(tableNames(keyed), QStringList({"Email1", "Email2", "Unknown1", "Unknown2"}));

    EmbeddedDatabase unkeyed;
    unkeyed.setDatabaseFile(FolderItem(file.fileName()));
    // Without a key the connection fails with code 26, the code databaseThatCannotBeOpened pairs
    // with "file is encrypted or is not a database".
    QVERIFY(!unkeyed.connect());
    QCOMPARE(unkeyed.errorCode(), 26);

    // The empty settings file: everything off, the Desktop, and the main window centred.
    QCOMPARE(Window1().left(), 280);
    QCOMPARE(Window1().top(), 170);
    // The centred position also reaches the preferences fields, as text, and Module1's variables.
    QCOMPARE(WindowP().ExFieldA1->text(), QStringLiteral("280"));
    QCOMPARE(WindowP().ExFieldA2->text(), QStringLiteral("170"));
    QCOMPARE(Module1::WindowLeft, 280);
    QCOMPARE(Module1::WindowTop, 170);
    // The Desktop path is both the field's text and its help tag.
    QCOMPARE(WindowP().DefaultFieldA1->text(), SpecialFolder::desktop().absolutePath());
    QCOMPARE(WindowP().DefaultFieldA1->helpTag(), SpecialFolder::desktop().absolutePath());
    QVERIFY(run.dialogs.messages().isEmpty());
}

void TestStartup::supportFolderIsPrivate_data()
{
    // The modes the folder and its files had before; 0 for a first start.
    QTest::addColumn<mode_t>("folderMode");
    QTest::addColumn<mode_t>("fileMode");
    QTest::addColumn<mode_t>("umask");
    // Whether the data home holds a link of the user's own to the folder, kept in a dotfiles folder.
    QTest::addColumn<bool>("linked");
    // A folderMode of 0 means nothing is staged, so start makes the folder and its files itself.
    QTest::newRow("first start") << mode_t(0) << mode_t(0) << mode_t(022) << false;
    QTest::newRow("first start, no umask") << mode_t(0) << mode_t(0) << mode_t(0) << false;
    // With umask 0277 a folder made with 0777 would get 0777 & ~0277 = 0500. The test still
    // expects 0700, so start must set modes itself rather than rely on the mask.
    QTest::newRow("first start, umask that takes the owner's bits")
        << mode_t(0) << mode_t(0) << mode_t(0277) << false;
    QTest::newRow("folder and files that others could read")
        << mode_t(0755) << mode_t(0644) << mode_t(022) << false;
    QTest::newRow("folder and files that others could change, as a umask of 000 leaves them")
        << mode_t(0777) << mode_t(0666) << mode_t(022) << false;
    QTest::newRow("folder and files that others could read, through a link")
        << mode_t(0755) << mode_t(0644) << mode_t(022) << true;
    QTest::newRow("folder and files that others could change, through a link")
        << mode_t(0777) << mode_t(0666) << mode_t(022) << true;
}

// Whatever the umask, the addresses and settings are the user's alone; a folder of the user's own,
// and what it holds, that others could read or change is made private at start, and used, also
// through a link of the user's own; the folders above it stay as they are.
void TestStartup::supportFolderIsPrivate()
{
    QFETCH(mode_t, folderMode);
    QFETCH(mode_t, fileMode);
    QFETCH(mode_t, umask);
    QFETCH(bool, linked);
    ProgramRun run;
    const QString folder = run.supportFolder();
    const QStringList files = {QStringLiteral("Preferences.txt"), QStringLiteral("Domain.txt"),
                               QStringLiteral("vellodrin")};
    const QString lock = folder + QStringLiteral("/.lock");
    // Stages an earlier run: a settings file whose first two lines are left 100 and top 200, one
    // recipient address, an empty Domain.txt and a .lock. Each file is set to fileMode, and the
    // folder to folderMode after them.
    if (folderMode != 0) {
        run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
        // The second list becomes the rows of Listbox1a, checked after start.
        run.storeAddresses({}, {"b@example.com"});
        TestFiles::write(FolderItem(folder + QStringLiteral("/Domain.txt")), QByteArray());
        TestFiles::write(FolderItem(lock), QByteArray());
        for (const QString& name : files)
            QCOMPARE(::chmod(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), fileMode), 0);
        QCOMPARE(::chmod(QFile::encodeName(lock).constData(), fileMode), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
    }
    const QString dotfiles = run.environment.path() + QStringLiteral("/dotfiles");
    if (linked) {
        QVERIFY(QDir().mkpath(dotfiles));
        QCOMPARE(::chmod(QFile::encodeName(dotfiles).constData(), 0755), 0);
        // The real folder moves to dotfiles/Vellodrin and its old path becomes a symbolic link to
        // it, so start reaches the folder through the link.
        QVERIFY(QDir().rename(folder, dotfiles + QStringLiteral("/Vellodrin")));
        QVERIFY(QFile::link(dotfiles + QStringLiteral("/Vellodrin"), folder));
    }
    // ::umask returns the previous mask, which is put back right after start so the following
    // steps run under the usual mask.
    const mode_t before = ::umask(umask);
    run.start();
    ::umask(before);
    QVERIFY(!App().isQuitting());
    QVERIFY(ImplicitInstance<class Window1>::existing());
    // The link is still a link, and dotfiles keeps 0755, so only the folder the link leads to was
    // changed.
    QCOMPARE(QFileInfo(folder).isSymLink(), linked);
    if (linked)
        QCOMPARE(TestFiles::modeOf(dotfiles), mode_t(0755));
    // Folder 0700 and files 0600 in every row, whatever the earlier modes or the umask.
    QCOMPARE(TestFiles::modeOf(folder), mode_t(0700));
    for (const QString& name : files)
        QCOMPARE(TestFiles::modeOf(folder + QLatin1Char('/') + name), mode_t(0600));
    // The lock, made as the umask has it, holds nothing: it only has to be no one else's.
    QCOMPARE(TestFiles::modeOf(lock) & 077, mode_t(0));
    // Only a staged run has an address to show.
    if (folderMode != 0)
        QCOMPARE(Window1().Listbox1a->rows(), QList<QStringList>({{"b@example.com"}}));
    ::umask(umask);
    WindowP().RecordSettings();
    ::umask(before);
    QCOMPARE(TestFiles::modeOf(run.settingsPath()), mode_t(0600));
    QVERIFY(run.dialogs.messages().isEmpty());
}

void TestStartup::foldersMadeOnTheWayArePrivate_data()
{
    // Relative to the home folder; the support folder is expected at home/dataHome/Vellodrin.
    QTest::addColumn<QString>("dataHome");
    // Relative to the home folder, "" for none.
    QTest::addColumn<QString>("variable");
    // An empty variable leaves XDG_DATA_HOME unset, so the default ~/.local/share applies.
    QTest::newRow("~/.local/share") << ".local/share"
                                    << "";
    QTest::newRow("missing parts of $XDG_DATA_HOME") << "data/a/b"
                                                     << "data/a/b";
}

// As the XDG base directory rules have it, whatever the umask; what was there stays as it was.
void TestStartup::foldersMadeOnTheWayArePrivate()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, variable);
    ProgramRun run;
    EnvironmentOverride environment;
    const QString home = run.environment.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    // HOME is a fresh 0755 folder, so every folder below it is made by start.
    environment.set("HOME", home.toUtf8());
    if (variable.isEmpty())
        environment.unset("XDG_DATA_HOME");
    else
        environment.set("XDG_DATA_HOME", (home + QLatin1Char('/') + variable).toUtf8());

    // Under umask 0 a folder made with 0777 would stay 0777, so each 700 checked below must come
    // from start itself.
    const mode_t before = ::umask(0);
    run.start();
    ::umask(before);
    QVERIFY(!App().isQuitting());
    QCOMPARE(App().dFdr->absolutePath(), home + QLatin1Char('/') + dataHome + QStringLiteral("/Vellodrin"));
    QStringList modes;
    QStringList expected;
    QString folder = home;
    // Walks every part from home down. For ".local/share" the parts are ".local", "share" and
    // "Vellodrin", each expected "700". For "data/a/b" there are four parts. home itself must stay
    // 0755.
    for (const QString& part : (dataHome + QStringLiteral("/Vellodrin")).split(QLatin1Char('/'))) {
        folder += QLatin1Char('/') + part;
        modes << part + QStringLiteral(" %1").arg(TestFiles::modeOf(folder), 0, 8);
        expected << part + QStringLiteral(" 700");
    }
    QCOMPARE(modes, expected);
    QCOMPARE(TestFiles::modeOf(home), mode_t(0755));
    QVERIFY(run.dialogs.messages().isEmpty());
}

void TestStartup::supportFolderWhereOthersCouldChangeItIsRefused_data()
{
    QTest::addColumn<DataHome>("dataHome");
    // Empty when the program runs; %1 stands for the test's folder.
    QTest::addColumn<QString>("problem");
    // %1 is replaced with the test's folder in the test, and %2, used only in the last row, with a
    // group name. An empty problem means the program must run.
    const QString others = QStringLiteral("it is in %1/others, a folder of another account");
    const QString anyone = QStringLiteral("it is in %1/open, a folder that every account may change");
    QTest::newRow("data home of another account") << DataHome::OfAnotherAccount << others;
    QTest::newRow("data home to be made in a folder of another account")
        << DataHome::MissingInFolderOfAnotherAccount << others;
    QTest::newRow("data home below a folder of another account")
        << DataHome::InFolderOfAnotherAccount << others;
    QTest::newRow("data home any account may change") << DataHome::AnyAccountMayChange << anyone;
    // A 01777 folder such as /tmp is accepted: the sticky bit keeps other accounts from removing
    // or renaming entries they do not own.
    QTest::newRow("data home with the sticky bit") << DataHome::StickyAnyAccountMayChange << QString();
    QTest::newRow("data home in a folder any account may change")
        << DataHome::BelowAnyAccountMayChange << anyone;
    QTest::newRow("data home in a folder with the sticky bit")
        << DataHome::BelowStickyAnyAccountMayChange << QString();
    QTest::newRow("root with another account's home")
        << DataHome::HomeOfAnotherAccount << QStringLiteral("it is in %1/home, a folder of another account");
    QTest::newRow("link into a folder any account may change")
        << DataHome::LinkIntoFolderAnyAccountMayChange
        << QStringLiteral("it is a link into %1/open, a folder that every account may change");
    QTest::newRow("link of the user's in a sticky folder")
        << DataHome::LinkOfTheUsersInStickyFolder << QString();
    QTest::newRow("link of another account in a sticky folder")
        << DataHome::LinkOfAnotherAccountInStickyFolder
        << QStringLiteral("it is reached through %1/open/data, a link of another account");
    QTest::newRow("data home in a folder of root's group") << DataHome::InFolderOfRootsGroup << QString();
    QTest::newRow("data home in a folder of a group that holds another account")
        << DataHome::InFolderOfGroupHoldingAnother
        << QStringLiteral(
               "it is in %1/open, a folder that the group %2 may change, which holds another account");
}

// Refused before anything is written or changed: no folder made, no file, and a support folder of
// the user's that others could change, 0777 with files 0666, keeps its modes. Where the program
// runs, that folder is made private.
void TestStartup::supportFolderWhereOthersCouldChangeItIsRefused()
{
    QFETCH(DataHome, dataHome);
    QFETCH(QString, problem);
    ProgramRun run;
    EnvironmentOverride environment;
    const QString base = run.environment.path();
    problem.replace(QStringLiteral("%1"), base);
    const QString others = base + QStringLiteral("/others");
    const QString open = base + QStringLiteral("/open");
    const QString mine = base + QStringLiteral("/mine");
    QString data = base + QStringLiteral("/data");
    // The folder the support folder would be made in, or found in.
    QString watched = open;
    switch (dataHome) {
    case DataHome::OfAnotherAccount:
    case DataHome::MissingInFolderOfAnotherAccount:
        // Rows that need a folder of another account are skipped unless the helper manages to make
        // one.
        if (!OddFiles::makeFolderOfAnotherAccount(others))
            QSKIP("Only root can make a folder of another account's");
        QCOMPARE(::chmod(QFile::encodeName(others).constData(), 0777), 0);
        // In the missing row data is others/a/b, which does not exist. makeLooseFolder then
        // returns false, and the check is that start makes neither a nor b inside others.
        data = dataHome == DataHome::OfAnotherAccount ? others : others + QStringLiteral("/a/b");
        watched = others;
        break;
    case DataHome::InFolderOfAnotherAccount:
        data = others + QStringLiteral("/a/b");
        QVERIFY(QDir().mkpath(data));
        // a and b are made by the user before others is given away, so the data home is the
        // user's, two levels below another account's folder.
        if (!OddFiles::giveToAnotherAccount(others))
            QSKIP("Only root can give a folder to another account");
        watched = data;
        break;
    case DataHome::AnyAccountMayChange:
    case DataHome::StickyAnyAccountMayChange:
    case DataHome::BelowAnyAccountMayChange:
    case DataHome::BelowStickyAnyAccountMayChange: {
        const bool below = dataHome == DataHome::BelowAnyAccountMayChange ||
                           dataHome == DataHome::BelowStickyAnyAccountMayChange;
        // The "below" rows use open/a as the data home, the others use open itself; the sticky
        // rows set 01777 on open, the others 0777.
        data = below ? open + QStringLiteral("/a") : open;
        QVERIFY(QDir().mkpath(data));
        const bool sticky = dataHome == DataHome::StickyAnyAccountMayChange ||
                            dataHome == DataHome::BelowStickyAnyAccountMayChange;
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), sticky ? 01777 : 0777), 0);
        watched = data;
        break;
    }
    case DataHome::HomeOfAnotherAccount: {
        const QString home = base + QStringLiteral("/home");
        data = home + QStringLiteral("/.local/share");
        QVERIFY(QDir().mkpath(data));
        // home, .local and share are each given to another account. XDG_DATA_HOME is unset further
        // down, so the data home comes from this HOME.
        for (const QString& folder : {home, home + QStringLiteral("/.local"), data}) {
            if (!OddFiles::giveToAnotherAccount(folder))
                QSKIP("Only root can give a folder to another account");
        }
        environment.set("HOME", home.toUtf8());
        watched = data;
        break;
    }
    // watched stays open: data is a folder of the user's, and data/Vellodrin is a link to
    // open/Vellodrin.
    case DataHome::LinkIntoFolderAnyAccountMayChange:
        QVERIFY(QDir().mkpath(open + QStringLiteral("/Vellodrin")));
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::link(open + QStringLiteral("/Vellodrin"), data + QStringLiteral("/Vellodrin")));
        break;
    case DataHome::LinkOfTheUsersInStickyFolder:
    case DataHome::LinkOfAnotherAccountInStickyFolder:
        QVERIFY(QDir().mkpath(open));
        QVERIFY(QDir().mkpath(mine));
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 01777), 0);
        // The data home is the link open/data, leading to mine. In the second row the link itself
        // is given to another account.
        data = open + QStringLiteral("/data");
        QVERIFY(QFile::link(mine, data));
        if (dataHome == DataHome::LinkOfAnotherAccountInStickyFolder && !OddFiles::giveToAnotherAccount(data))
            QSKIP("Only root can give a link to another account");
        watched = mine;
        break;
    case DataHome::InFolderOfRootsGroup:
    case DataHome::InFolderOfGroupHoldingAnother: {
        const bool shared = dataHome == DataHome::InFolderOfGroupHoldingAnother;
        // Needs root, an account "nobody" and a primary group other than group 0, since the shared
        // row must use a group other than root's.
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody || nobody->pw_gid == 0)
            QSKIP("Only root can give a folder to the group of another account");
        const gid_t gid = shared ? nobody->pw_gid : 0;
        problem.replace(QStringLiteral("%2"), QString::fromLocal8Bit(::getgrgid(gid)->gr_name));
        data = open + QStringLiteral("/a");
        QVERIFY(QDir().mkpath(data));
        // open becomes root's, with group gid and mode 0775, or 02775 in the shared row, so the
        // group may write there. The verdict then depends on who the group holds.
        QCOMPARE(::chown(QFile::encodeName(open).constData(), 0, gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), shared ? 02775 : 0775), 0);
        watched = data;
        break;
    }
    }
    if (dataHome == DataHome::HomeOfAnotherAccount)
        environment.unset("XDG_DATA_HOME");
    else
        environment.set("XDG_DATA_HOME", data.toUtf8());
    const QString support = data + QStringLiteral("/Vellodrin");
    // makeLooseFolder fails only when the data home is missing. A loose folder's modes are checked
    // first so the later comparisons have a known starting point.
    const bool loose = makeLooseFolder(support);
    if (loose)
        QCOMPARE(modesIn(support), LooseModes);
    // Covers watched and open/Vellodrin, the link's target in the link row.
    const QString before =
        OddFiles::describe(watched) + OddFiles::describe(open + QStringLiteral("/Vellodrin"));

    run.start();
    // The program quits exactly in the rows that expect a problem.
    QCOMPARE(App().isQuitting(), !problem.isEmpty());
    if (problem.isEmpty()) {
        QVERIFY(run.dialogs.messages().isEmpty());
        // Accepted: 777 and 666 become 700 and 600.
        if (loose)
            QCOMPARE(modesIn(support), PrivateModes);
        return;
    }
    if (loose)
        QCOMPARE(modesIn(support), LooseModes);
    // One message naming the folder and the problem, with %1 and %2 already replaced.
    QCOMPARE(
        run.dialogs.messages(),
        QStringList{QStringLiteral("Vellodrin will not use the folder %1/Vellodrin: %2.\n\nAnother account "
                                   "could read or change the settings and addresses kept there, so "
                                   "Vellodrin has to quit.")
                        .arg(data, problem)});
    // Nothing under watched or open/Vellodrin changed, so the refusal came before any write.
    QCOMPARE(OddFiles::describe(watched) + OddFiles::describe(open + QStringLiteral("/Vellodrin")), before);
}

// Once judged, the support folder's place is where everything is opened and saved: a link on the
// way that is led elsewhere while the program runs (its owner may, in a folder such as /tmp) leads
// nothing there.
void TestStartup::keepsToThePlaceItJudged()
{
    ProgramRun run;
    EnvironmentOverride environment;
    const QString base = run.environment.path();
    const QString open = base + QStringLiteral("/open");
    // judged and elsewhere each hold a Vellodrin folder. The link open/data, in a 01777 folder,
    // leads to base/judged, so the data home reached through it is judged's parent.
    const QString judged = base + QStringLiteral("/judged/Vellodrin");
    const QString elsewhere = base + QStringLiteral("/elsewhere/Vellodrin");
    for (const QString& folder : {open, judged, elsewhere})
        QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::chmod(QFile::encodeName(open).constData(), 01777), 0);
    // Gives elsewhere a settings file of its own, whose snapshot must not change.
    TestFiles::write(FolderItem(elsewhere + QStringLiteral("/Preferences.txt")), "elsewhere\n");
    const QString link = open + QStringLiteral("/data");
    QVERIFY(QFile::link(QFileInfo(judged).path(), link));
    environment.set("XDG_DATA_HOME", link.toUtf8());
    const QString before = OddFiles::describe(elsewhere);

    run.start();
    QVERIFY(!App().isQuitting());
    // After start the link is led to base/elsewhere. A save, the support folder and the database
    // path must all still name judged.
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(QFileInfo(elsewhere).path(), link));
    WindowP().EditFieldA5a->setText(QStringLiteral("Kept"));
    WindowP().RecordSettings();
    QVERIFY(run.dialogs.messages().isEmpty());
    QCOMPARE(App().dFdr->absolutePath(), judged);
    QCOMPARE(App().myDB2->databaseFile()->absolutePath(), judged + QStringLiteral("/vellodrin"));
    QCOMPARE(
        TestFiles::contents(FolderItem(judged + QStringLiteral("/Preferences.txt"))).split('\n').value(8),
        QByteArray("Kept"));
    QCOMPARE(OddFiles::describe(elsewhere), before);
}

// On vfat or exFAT as desktops mount them every mode change fails; the folder and the files are
// as usable as elsewhere.
void TestStartup::modeChangesTheFileSystemRefusesAreNoObstacle()
{
    ProgramRun run;
    // RefusedModeChanges, alive for the whole test, makes mode changes under the test's folder
    // fail. The probe shows that QFile::setPermissions and ::chmod (returning -1) both fail there
    // before start.
    const RefusedModeChanges refused(run.environment.path());
    // Qt's own calls meet the refusal too.
    const QString probe = run.environment.path() + QStringLiteral("/probe");
    TestFiles::write(FolderItem(probe), "x");
    QVERIFY(!QFile::setPermissions(probe, QFile::ReadOwner));
    QCOMPARE(::chmod(QFile::encodeName(probe).constData(), 0600), -1);

    // QTest expects this warning, naming the support folder and the EPERM text, and keeps it out
    // of the log. The test fails if it is not emitted.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^The file system does not change the permissions of ") +
                           QRegularExpression::escape(run.supportFolder()) +
                           QStringLiteral(" \\(Operation not permitted\\); what it holds may be "
                                          "open to other users\\.$")));
    run.start();
    QVERIFY(!App().isQuitting());
    QVERIFY(run.dialogs.messages().isEmpty());
    for (const char* name : {"Preferences.txt", "Domain.txt", "vellodrin"})
        QVERIFY2(QFileInfo(run.supportFolder() + QLatin1Char('/') + QLatin1String(name)).isFile(), name);

    // Saved twice: over the empty file of the first start, then over the file just saved.
    for (const QString& subject : QStringList{"First", "Second"}) {
        WindowP().EditFieldA5a->setText(subject);
        WindowP().RecordSettings();
        // The ninth line read back is the subject just saved.
        QCOMPARE(run.readSettings().value(8), subject);
    }
    QVERIFY(run.dialogs.messages().isEmpty());
}

// A support folder open to others that the file system keeps open: what others could have put in it
// is no more the user's alone after the start than before, and is not used.
void TestStartup::folderTheFileSystemKeepsOpenIsRefused()
{
    ProgramRun run;
    run.storeAddresses({}, {"b@example.com"});
    // The folder is opened to 0777 before the refusal is set up. Start then cannot make it 0700
    // and must quit, naming the database file.
    QCOMPARE(::chmod(QFile::encodeName(run.supportFolder()).constData(), 0777), 0);
    const RefusedModeChanges refused(run.environment.path());
    run.start();
    QVERIFY(App().isQuitting());
    QCOMPARE(
        run.dialogs.messages(),
        QStringList{QStringLiteral("Vellodrin will not use the database file %1: it is in %2, a folder that "
                                   "every account may change.\n\nAnother account could read or change the "
                                   "addresses kept there, so Vellodrin has to quit.")
                        .arg(run.databasePath(), run.supportFolder())});
}

// A folder the user made read-only loses what others may do there, and gains nothing.
void TestStartup::readOnlySupportFolderStaysReadOnly()
{
    ProgramRun run;
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run.storeAddresses({}, {"b@example.com"});
    // Made by an earlier run: without it no copy could lock a read-only folder.
    TestFiles::write(FolderItem(run.supportFolder() + QStringLiteral("/.lock")), QByteArray());
    // Expected 0500 afterwards: 0555 & 0700. The group and other bits go, and no write bit is
    // added.
    QCOMPARE(::chmod(QFile::encodeName(run.supportFolder()).constData(), 0555), 0);
    run.start();
    const mode_t mode = TestFiles::modeOf(run.supportFolder());
    ::chmod(QFile::encodeName(run.supportFolder()).constData(), 0700);
    QCOMPARE(mode, mode_t(0500));
    QVERIFY(!App().isQuitting());
    QCOMPARE(Window1().Listbox1a->rows(), QList<QStringList>({{"b@example.com"}}));
}

void TestStartup::databaseThatCannotBeOpened_data()
{
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<bool>("openedAhead");
    QTest::newRow("another key") << true << true;
    QTest::newRow("damaged file") << false << true;
    QTest::newRow("another key, opened at its step") << true << false;
    QTest::newRow("damaged file, opened at its step") << false << false;
}

void TestStartup::databaseThatCannotBeOpened()
{
    QFETCH(bool, otherKey);
    QFETCH(bool, openedAhead);
    ProgramRun run;
    // The third line turns the first check box on; the test checks nothing of the settings is
    // placed after the failure.
    run.writeSettings({"100", "200", "1", "", "", "", "", "", ""});
    const QString path = run.supportFolder() + QStringLiteral("/vellodrin");
    if (otherKey) {
        // A database under a key other than the build's.
        makeDatabase(path, QStringLiteral("111111"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 copies of one byte, without an SQLite header.
        file.write(QByteArray(4096, '\x5a'));
    }
    // openedAhead picks whether start opens the database ahead or at its own step; both must end
    // the same way.
    run.start(openedAhead);
    QCOMPARE(run.dialogs.messages(),
             QStringList({run.databaseError(26, "file is encrypted or is not a database")}));
    QVERIFY(App().isQuitting());
    // Neither window is built, and no window placement is taken from the settings.
    QVERIFY(!ImplicitInstance<class Window1>::existing());
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    QVERIFY(!App().settings().placement());
}

void TestStartup::databaseThatCannotBeMadeIsToldAndGoes_data()
{
    QTest::addColumn<bool>("roomForAnEmptyDatabase");
    QTest::addColumn<bool>("emptyFileThere");
    QTest::addColumn<QString>("why");
    // A 40-byte limit on file size. The other rows use the size of an empty database.
    QTest::newRow("a limit of 40 bytes") << false << false << "disk I/O error";
    QTest::newRow("room for no table") << true << false << "disk I/O error";
    QTest::newRow("room for no table in an empty file") << true << true << "disk I/O error";
}

// A first start whose database cannot be made, or its tables (a full disk, a limit on the size of a
// file): the user is told, naming the file, the program quits, and the file it made goes; an empty file
// that was there is left empty, to be made a database at a later start.
void TestStartup::databaseThatCannotBeMadeIsToldAndGoes()
{
    QFETCH(bool, roomForAnEmptyDatabase);
    QFETCH(bool, emptyFileThere);
    QFETCH(QString, why);
    // The room is the length of an empty database made elsewhere by SetUpAddressDatabase. Under
    // that limit the file can be created but its tables cannot be added.
    rlim_t room = 40;
    if (roomForAnEmptyDatabase) {
        QTemporaryDir elsewhere;
        EmbeddedDatabase empty;
        SetUpAddressDatabase(empty, FolderItem(elsewhere.path()));
        QVERIFY(empty.createDatabaseFile());
        room = rlim_t(empty.databaseFile()->length());
    }
    ProgramRun run;
    if (emptyFileThere) {
        // Stages a start that had made its files and left an empty database file.
        run.writeSettings({});
        TestFiles::write(FolderItem(run.supportFolder() + QStringLiteral("/Domain.txt")), QByteArray());
        TestFiles::write(FolderItem(run.databasePath()), QByteArray());
    }
    {
        // The size limit lasts only for start, so later checks and cleanup run without it.
        // isActive is verified so that no row passes without a limit.
        const FileSizeLimit disk(room);
        QVERIFY(disk.isActive());
        run.start();
    }
    QCOMPARE(
        run.dialogs.messages(),
        QStringList{QStringLiteral("Database Error\n\nThere was an error when creating a database.\n\n%1\n"
                                   "Database file: %2")
                        .arg(why, run.databasePath())});
    QVERIFY(App().isQuitting());
    QVERIFY(!ImplicitInstance<class Window1>::existing());
    // Only the lock and the two text files remain. The database file goes unless it was the empty
    // file already there, which stays at 0 bytes.
    QStringList left{".lock", "Domain.txt", "Preferences.txt"};
    if (emptyFileThere)
        left << "vellodrin";
    QCOMPARE(QDir(run.supportFolder())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             left);
    if (emptyFileThere)
        QCOMPARE(QFileInfo(run.databasePath()).size(), 0);
}

void TestStartup::storedListsLoad_data()
{
    QTest::addColumn<bool>("openedAhead");
    QTest::newRow("opened ahead") << true;
    QTest::newRow("opened at its step") << false;
}

void TestStartup::storedListsLoad()
{
    QFETCH(bool, openedAhead);
    ProgramRun run;
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    // The first list becomes the rows of ListboxA1, three columns each, after a "- Choose one -"
    // row. The second becomes one-column rows of Listbox1a.
    run.storeAddresses({{"ann@example.com", "Ann", "Ann <ann@example.com>"}},
                       {"b@example.com", "c@example.com"});
    run.start(openedAhead);
    QCOMPARE(Window1().Listbox1a->rows(), QList<QStringList>({{"b@example.com"}, {"c@example.com"}}));
    QCOMPARE(Window1().ListboxA1->rows(),
             QList<QStringList>({{"- Choose one -"}, {"ann@example.com", "Ann", "Ann <ann@example.com>"}}));
    QVERIFY(run.dialogs.messages().isEmpty());
    // The database answers as usual afterwards.
    VERIFY_SUCCEEDS(
        App().myDB2->sqlExecute(QStringLiteral("INSERT INTO Email2 (EAddress) VALUES ('d@example.com')")));
}

void TestStartup::readAheadTakesOnlyAFolderTheStartKeeps_data()
{
    QTest::addColumn<mode_t>("dataHomeMode");
    // Whether the data home holds a link of the user's own to the folder, kept in a dotfiles folder.
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("readAhead");
    QTest::newRow("loose folder of the user's own") << mode_t(0700) << false << true;
    QTest::newRow("loose folder of the user's own, through a link") << mode_t(0700) << true << true;
    QTest::newRow("in a data home every account may change") << mode_t(0777) << false << false;
}

// The read-ahead makes a loose support folder private first, as the start does, and reads it where
// the start keeps it: at its place, a link resolved. It reads nothing from a folder the start
// refuses, and leaves that folder, and the data home, as they are.
void TestStartup::readAheadTakesOnlyAFolderTheStartKeeps()
{
    QFETCH(mode_t, dataHomeMode);
    QFETCH(bool, linked);
    QFETCH(bool, readAhead);
    ProgramRun run;
    run.storeAddresses({}, {"b@example.com"});
    QString folder = run.supportFolder();
    if (linked) {
        const QString dotfiles = run.environment.path() + QStringLiteral("/dotfiles");
        QVERIFY(QDir().mkpath(dotfiles));
        QVERIFY(QDir().rename(folder, dotfiles + QStringLiteral("/Vellodrin")));
        QVERIFY(QFile::link(dotfiles + QStringLiteral("/Vellodrin"), folder));
        folder = dotfiles + QStringLiteral("/Vellodrin");
    }
    const QString database = folder + QStringLiteral("/vellodrin");
    // The database file becomes 0666 and the folder 0777. The data home is 0700 in the rows that
    // read ahead and 0777 in the one that does not.
    QCOMPARE(::chmod(QFile::encodeName(database).constData(), 0666), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    QCOMPARE(::chmod(QFile::encodeName(run.environment.dataHome()).constData(), dataHomeMode), 0);

    // StartOpeningAddressDatabase returns an empty result exactly in the rows expected to read
    // ahead.
    QCOMPARE(StartOpeningAddressDatabase().isEmpty(), readAhead);
    // The folder passed is the resolved one, dotfiles/Vellodrin in the link row. The rows hold
    // recipients only when the read-ahead took place.
    const std::unique_ptr<EmbeddedDatabase> db = TakeAddressDatabase(FolderItem(folder));
    QVERIFY(db->connect());
    const StoredAddressRows rows = TakeStoredAddressRows(*db);
    QCOMPARE(bool(rows.recipients), readAhead);
    if (readAhead)
        QCOMPARE(rows.recipients->texts, QList<QStringList>({{"b@example.com"}}));
    // Where the read-ahead ran, the folder is 0700 and the file 0600; where it was refused, both
    // stay loose and the data home keeps its mode.
    QCOMPARE(TestFiles::modeOf(folder), readAhead ? mode_t(0700) : mode_t(0777));
    QCOMPARE(TestFiles::modeOf(database), readAhead ? mode_t(0600) : mode_t(0666));
    QCOMPARE(TestFiles::modeOf(run.environment.dataHome()), dataHomeMode);
}

void TestStartup::readsTheSettings_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QStringList>("positionFields");

    const QPoint centred(280, 170);
    QTest::newRow("empty file") << QStringList() << "00000"
                                << "" << centred << QStringList({"280", "170"});
    QTest::newRow("all lines") << QStringList({"100", "200", "1", "0", "0", "1", "1", "1", "Monthly report"})
                               << "10111"
                               << "Monthly report" << QPoint(100, 200) << QStringList({"100", "200"});
    QTest::newRow("twelve lines") << QStringList(
                                         {"1", "1", "1", "1", "1", "1", "1", "1", "x", "300", "150", "1"})
                                  << "10000"
                                  << "" << QPoint(300, 150) << QStringList({"300", "150"});
    QTest::newRow("five lines") << QStringList({"100", "200", "0", "", "1"}) << "01000"
                                << "" << QPoint(100, 200) << QStringList({"100", "200"});
    // Each value is read trimmed: " 1 " counts as "1", and "  Hi  " becomes "Hi".
    QTest::newRow("padded flags") << QStringList(
                                         {" 100", "200\t", " 1 ", "", "\t1", "1 ", " 1", "1", "  Hi  "})
                                  << "11111"
                                  << "Hi" << QPoint(100, 200) << QStringList({"100", "200"});
    QTest::newRow("chime 2") << QStringList({"100", "200", "", "", "", "", "2", "", ""}) << "00000"
                             << "" << QPoint(100, 200) << QStringList({"100", "200"});
    QTest::newRow("chime 1.0") << QStringList({"100", "200", "", "", "", "", "1.0", "", ""}) << "00010"
                               << "" << QPoint(100, 200) << QStringList({"100", "200"});
    QTest::newRow("subject 0") << QStringList({"100", "200", "", "", "", "", "", "1", "0"}) << "00001"
                               << "" << QPoint(100, 200) << QStringList({"100", "200"});
    // A position field the preferences window would reject gets the nearest value it accepts; a
    // window whose title bar would be out of reach opens at the default position.
    QTest::newRow("left empty, top 200") << QStringList({"", "200", "", "", "", "", "", "", ""}) << "00000"
                                         << "" << QPoint(0, 200) << QStringList({"280", "200"});
    // The fields clamp -20 to 0 and -50 to 99, while the window opens centred. In the next row
    // 5000 becomes 1280 and "abc" becomes 170.
    QTest::newRow("top above 99") << QStringList({"-20", "-50", "", "", "", "", "", "", ""}) << "00000"
                                  << "" << centred << QStringList({"0", "99"});
    QTest::newRow("beyond the screen") << QStringList({"5000", "abc", "", "", "", "", "", "", ""}) << "00000"
                                       << "" << centred << QStringList({"1280", "170"});
}

void TestStartup::readsTheSettings()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, boxes);
    QFETCH(QString, subject);
    QFETCH(QPoint, position);
    QFETCH(QStringList, positionFields);

    ProgramRun run;
    run.writeSettings(lines);
    run.start();
    // Built when first needed, with the settings start-up read.
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    class WindowP& prefs = WindowP();
    const CheckBox* box[] = {prefs.CheckBoxA1, prefs.CheckBoxA2, prefs.CheckBoxA3, prefs.CheckBoxA4,
                             prefs.CheckBoxA5};
    QString actual;
    for (const CheckBox* b : box)
        actual += b->value() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(actual, boxes);
    QCOMPARE(prefs.EditFieldA5a->text(), subject);
    // The same position reaches the main window, the preferences window and Module1's variables;
    // the fields' text is checked separately.
    QCOMPARE(QPoint(Window1().left(), Window1().top()), position);
    QCOMPARE(QPoint(prefs.left(), prefs.top()), position);
    QCOMPARE(QPoint(Module1::WindowLeft, Module1::WindowTop), position);
    QCOMPARE(QStringList({prefs.ExFieldA1->text(), prefs.ExFieldA2->text()}), positionFields);
    QCOMPARE(prefs.DefaultFieldA1->text(), SpecialFolder::desktop().absolutePath());
    QVERIFY(!prefs.isVisible());
}

void TestStartup::missingSettingsFileAppliesNothing()
{
    ProgramRun run;
    // The folder exists but holds no settings file. Unlike a first start, which makes the folder,
    // start then makes neither text file and fills no field.
    QVERIFY(QDir().mkpath(run.supportFolder()));
    run.start();
    QVERIFY(!QFile::exists(run.settingsPath()));
    QVERIFY(!QFile::exists(run.supportFolder() + QStringLiteral("/Domain.txt")));
    QVERIFY(WindowP().ExFieldA1->text().isEmpty());
    QVERIFY(WindowP().DefaultFieldA1->text().isEmpty());
    QVERIFY(ImplicitInstance<class Window1>::existing());
}

void TestStartup::settingsFilePastTheBoundIsNotRead_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // Exactly 65536 bytes is read; one byte more is not. The 8 GiB file is made by resize, so it
    // is sparse.
    QTest::newRow("64 KiB") << qint64(64 * 1024) << true;
    QTest::newRow("a byte more") << qint64(64 * 1024 + 1) << false;
    QTest::newRow("sparse, 8 GiB") << (qint64(8) << 30) << false;
}

// A settings file far larger than nine lines costs the start neither its time nor its memory: it
// counts as unreadable, and Quit puts nine lines in its place.
void TestStartup::settingsFilePastTheBoundIsNotRead()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    ProgramRun run;
    // Spaces pad the subject's line, which is read trimmed, to the size of the file.
    const QByteArray lines = "100\n200\n\n\n\n\n\n1\nHello";
    // The write is capped at 65536 bytes. The lines take 20 bytes, so the 64 KiB row writes 65515
    // spaces and a newline. The other rows then grow to their size through resize.
    const qint64 written = std::min<qint64>(size, 64 * 1024);
    run.writeSettings({});
    {
        QFile file(run.settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(lines + QByteArray(written - lines.size() - 1, ' ') + '\n'), written);
        QVERIFY(file.resize(size));
    }
    {
        // The watchdog, given twice PatienceDuration, spans only run.start().
        const Watchdog watchdog(2 * PatienceDuration, "The start");
        run.start();
    }
    QVERIFY(!App().isQuitting());
    const QString subject = read ? QStringLiteral("Hello") : QString();
    QCOMPARE(WindowP().EditFieldA5a->text(), subject);
    QCOMPARE(
        run.dialogs.messages(),
        read ? QStringList()
             : QStringList{QStringLiteral("The settings file %1 could not be read: it holds more than 65536 "
                                          "bytes\n\nThe default settings are used.")
                               .arg(run.settingsPath())});
    // Quit writes nine lines. The last one is "Hello" when the file was read and empty when the
    // defaults were used.
    Window1().FileQuit_Action();
    const QStringList saved = run.readSettings();
    QCOMPARE(saved.size(), 9);
    QCOMPARE(saved.last(), subject);
}

void TestStartup::flagFieldsAgreeWithTheirBoxes()
{
    // The temporary folder outlives the run, so the path named in the settings stays valid.
    QTemporaryDir folder;
    {
        ProgramRun run;
        run.writeSettings({"100", "200", "1", folder.path(), "0", "1", "1", "0", "Subject"});
        run.start();
        class WindowP& prefs = WindowP();
        QCOMPARE(prefs.DefaultFieldA1->text(), folder.path());
        const QPair<CheckBox*, TextField*> pairs[] = {{prefs.CheckBoxA1, prefs.EditFieldA1},
                                                      {prefs.CheckBoxA2, prefs.EditFieldA2},
                                                      {prefs.CheckBoxA3, prefs.EditFieldA3},
                                                      {prefs.CheckBoxA4, prefs.EditFieldA4},
                                                      {prefs.CheckBoxA5, prefs.EditFieldA5}};
        for (const auto& [box, field] : pairs) {
            // A checked box's field reads "1"; an unchecked one is empty or "0".
            if (box->value())
                QCOMPARE(field->text(), QStringLiteral("1"));
            else
                QVERIFY(field->text().isEmpty() || field->text() == QLatin1String("0"));
        }
        prefs.RecordSettings();
        const QStringList saved = run.readSettings();
        QCOMPARE(saved.mid(2),
                 QStringList({"1", folder.path(), saved.at(4), "1", "1", saved.at(7), "Subject"}));
        QVERIFY(saved.at(4) == QLatin1String("") || saved.at(4) == QLatin1String("0"));
    }
}

void TestStartup::startRemovesSendFoldersOfCopiesThatAreGone_data()
{
    QTest::addColumn<bool>("runtimeVariable");
    QTest::newRow("in $XDG_RUNTIME_DIR") << true;
    QTest::newRow("without $XDG_RUNTIME_DIR, in the support folder") << false;
}

void TestStartup::startRemovesSendFoldersOfCopiesThatAreGone()
{
    QFETCH(bool, runtimeVariable);
    QTemporaryDir runtime;
    EnvironmentOverride environment;
    // The second row sets the variable to an empty value, and send folders are then expected in
    // the support folder's .runtime.
    environment.set("XDG_RUNTIME_DIR", runtimeVariable ? runtime.path().toUtf8() : QByteArray());
    ProgramRun run;
    QVERIFY(QDir().mkpath(run.supportFolder()));
    const QString folder = runtimeVariable ? runtime.path() + QStringLiteral("/Vellodrin")
                                           : run.supportFolder() + QStringLiteral("/.runtime");
    QVERIFY(QDir().mkpath(folder));
    // The runtime folder is made 0700.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A send's folder as a program killed mid-send leaves it: the message in it, no one holding it.
    const QString left = folder + QStringLiteral("/send-Ab12Cd");
    QVERIFY(QDir().mkpath(left));
    TestFiles::write(FolderItem(left + QStringLiteral("/message")), "message");
    // A send in progress, as of a copy on another support folder.
    const OutgoingMailSession sending(QStringLiteral("Vellodrin"), FolderItem(run.supportFolder()));
    // The live session's folder lies in the same place as the one left behind, so start must tell
    // the two apart.
    QVERIFY(sending.folder().startsWith(folder + QStringLiteral("/send-")));

    run.start();
    QVERIFY(!App().isQuitting());
    // The folder no one holds is removed, message and all, while the live session's folder stays.
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo(sending.folder()).isDir());
}

// QTEST_MAIN supplies main(). The moc file included after it holds the meta-object code for this
// Q_OBJECT class, which is declared in a .cpp.
QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
