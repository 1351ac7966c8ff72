/*
 * Tests TextInputStream and TextOutputStream on real files in throwaway folders. The cases cover
 * lines written and read back unchanged, each kind of line end, missing and odd files that make
 * open or create fail with set messages, and saves that reach the target only at close. Links are
 * saved through only to a regular file in a folder of the user's own that no other account can
 * change. Reads stop at a byte bound, and private saves drop group and other bits. Each test
 * builds its case with the support helpers, runs a stream, then compares bytes, folder listings or
 * descriptions taken before and after.
 */
#include "platform/core/FolderItem.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OddFiles.h"
#include "tests/support/Patience.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Each slot is a Qt Test case; a slot ending in _data fills the rows that its namesake then runs
// once per row.
class TestStreams : public QObject {
    Q_OBJECT
private slots:
    void nineLinesRoundTrip();
    void readsLines_data();
    void readsLines();
    void openFailsForMissingFile();
    void targetUnchangedUntilClose();
    void failedWriteKeepsOldFile();
    void createFailsInMissingFolder();
    void oddFilesAreLeftAlone_data();
    void oddFilesAreLeftAlone();
    void linksAreSavedThroughOnlyToFilesOfTheUsersOwn_data();
    void linksAreSavedThroughOnlyToFilesOfTheUsersOwn();
    void readingStopsAtItsBound_data();
    void readingStopsAtItsBound();
    void privateFileKeepsOnlyItsOwnersBits_data();
    void privateFileKeepsOnlyItsOwnersBits();
};

// The nine lines include an empty one, non-ASCII text, spaces in a path and double quotes, so both
// the writer's encoding and the reader's splitting are checked.
void TestStreams::nineLinesRoundTrip()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    const QStringList lines{"100", "200", "1", "/home/ü ser/Desk top", "0",
                            "",    "1",   "1", "Grüße, ✓ \"subject\""};

    TextOutputStream out;
    QVERIFY(out.create(file));
    for (const QString& line : lines)
        out.writeLine(line);
    QVERIFY2(out.close(), qPrintable(out.errorString()));
    // Every line ends in '\n', the last one too, so the expected bytes are the UTF-8 join plus one
    // more '\n'.
    QCOMPARE(TestFiles::contents(file), lines.join(QLatin1Char('\n')).toUtf8() + '\n');

    TextInputStream in;
    QVERIFY(in.open(file));
    QStringList read;
    // The loop must make exactly nine reads: the empty sixth line does not end it, and the final
    // line end does not add a tenth, empty line.
    while (!in.eof())
        read << in.readLine();
    in.close();
    QCOMPARE(read, lines);
}

// The mixed row "a\r\rb\n\r\nc" traces as a, an empty line from the second \r, b, an empty line
// from the \r\n after \n, then c with no line end.
void TestStreams::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one line") << QByteArray("a\n") << QStringList{"a"};
    // A final line end closes the last line rather than opening a new one, so "a\n\n" gives two
    // lines, not three.
    QTest::newRow("empty last line") << QByteArray("a\n\n") << QStringList{"a", ""};
    QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\rb\n\r\nc") << QStringList{"a", "", "b", "", "c"};
    // The literal is split after the escapes so that 1 is not taken as one more hex digit of the
    // last escape; the mark is dropped and the only line is "1".
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "1\n")
                                     << QStringList{"1"};
    QTest::newRow("utf-8") << QByteArray("\xC3\xBC\xE2\x9C\x93\n") << QStringList{"ü✓"};
}

void TestStreams::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("in.txt"));
    TestFiles::write(file, bytes);

    TextInputStream in;
    QVERIFY(in.open(file));
    QStringList read;
    while (!in.eof())
        read << in.readLine();
    QCOMPARE(read, lines);
    // A reader that takes a fixed number of lines gets empty ones past the end.
    QCOMPARE(in.readLine(), QString());
    // eof stays true after a read past the end, so a reader that ignores it still sees no more
    // lines.
    QVERIFY(in.eof());
}

// missing() tells a name with nothing behind it from other failures: it is true for an absent file
// and a dangling link, and false for a folder and a link loop.
void TestStreams::openFailsForMissingFile()
{
    QTemporaryDir dir;
    TextInputStream in;
    QVERIFY(!in.open(FolderItem(dir.path()).child(QStringLiteral("missing.txt"))));
    QVERIFY(!in.errorString().isEmpty());
    QVERIFY(in.missing());
    // After a failed open the stream behaves as an empty file, so an eof loop ends at once and
    // readLine gives an empty string.
    QVERIFY(in.eof());
    QCOMPARE(in.readLine(), QString());
    // The same stream is opened again on a folder, and missing turns false, so each open sets it
    // afresh rather than keeping the last result.
    QVERIFY(!in.open(FolderItem(dir.path())));
    QVERIFY(!in.missing());
    // A link to nothing is no file either; a link loop is a failure of its own.
    const QString dangling = dir.path() + QStringLiteral("/dangling");
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/nothing"), dangling));
    QVERIFY(!in.open(FolderItem(dangling)));
    QVERIFY(in.missing());
    const QString loop = dir.path() + QStringLiteral("/loop");
    // The link points at its own name, so following it never ends.
    QVERIFY(QFile::link(loop, loop));
    QVERIFY(!in.open(FolderItem(loop)));
    QVERIFY(!in.missing());
    // Unlike the missing file, whose message only has to be non-empty, the message here is
    // compared word for word.
    QCOMPARE(in.errorString(), QStringLiteral("Too many levels of symbolic links"));
}

// Until close, the target keeps its old bytes; cancel discards what was written, and close puts
// the new contents in place. The listing at the end then names only the target.
void TestStreams::targetUnchangedUntilClose()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    TestFiles::write(file, "old\n");

    TextOutputStream out;
    QVERIFY(out.create(file));
    out.writeLine(QStringLiteral("new"));
    QCOMPARE(TestFiles::contents(file), QByteArray("old\n"));
    // cancel leaves the target as it was, and the same stream is then used for a second, completed
    // save.
    out.cancel();
    QCOMPARE(TestFiles::contents(file), QByteArray("old\n"));

    QVERIFY(out.create(file));
    out.writeLine(QStringLiteral("new"));
    QVERIFY(out.close());
    QCOMPARE(TestFiles::contents(file), QByteArray("new\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Preferences.txt"});
}

// A save that cannot be completed fails at close with a message about size, and the file keeps its
// nine old lines byte for byte.
void TestStreams::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    const QByteArray old("100\n200\n1\n/home\n0\n0\n1\n0\n\n");
    TestFiles::write(file, old);

    TextOutputStream out;
    QVERIFY(out.create(file));
    {
        // The limit holds only inside this block; leaving it lifts the limit before the checks
        // below read and list files.
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        // Nine lines of 100 characters, each with its line end, come to 909 bytes, enough that
        // close is expected to fail while the limit is in force.
        for (int i = 0; i < 9; ++i)
            out.writeLine(QString(100, QLatin1Char('x')));
        QVERIFY(!out.close());
    }
    QVERIFY2(out.errorString().contains(QLatin1String("too large")), qPrintable(out.errorString()));
    QCOMPARE(TestFiles::contents(file), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Preferences.txt"});
}

// create fails when the parent folder does not exist; the stream still takes writeLine afterwards
// and reports failure again at close.
void TestStreams::createFailsInMissingFolder()
{
    QTemporaryDir dir;
    TextOutputStream out;
    QVERIFY(!out.create(FolderItem(dir.path()).child(QStringLiteral("gone")).child(QStringLiteral("a.txt"))));
    QVERIFY(!out.errorString().isEmpty());
    out.writeLine(QStringLiteral("lost"));
    QVERIFY(!out.close());
}

// Reading gives the same message for all three kinds, while the write message tells a link to a
// device from a pipe or folder found at the name itself.
void TestStreams::oddFilesAreLeftAlone_data()
{
    QTest::addColumn<OddFiles::Kind>("kind");
    QTest::addColumn<QString>("writeError");
    const QString notRegular = QStringLiteral("it is not a regular file");
    QTest::newRow("named pipe") << OddFiles::Kind::Pipe << notRegular;
    QTest::newRow("link to a device")
        << OddFiles::Kind::LinkToDevice
        << QStringLiteral("it is a link to something that is not a regular file");
    QTest::newRow("folder") << OddFiles::Kind::Folder << notRegular;
}

// Neither waits on what it finds nor changes it.
void TestStreams::oddFilesAreLeftAlone()
{
    QFETCH(OddFiles::Kind, kind);
    QFETCH(QString, writeError);
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    // make puts the odd kind at the target's name, and describe records its state so the last
    // check can show that nothing changed.
    OddFiles::make(file.absolutePath(), kind);
    const QString before = OddFiles::describe(file.absolutePath());
    // Kept for the whole test, the watchdog is given PatienceDuration and a label for the step
    // that could block, such as opening a named pipe, which blocks while it has no other end.
    const Watchdog watchdog(PatienceDuration, "Opening an odd file");

    TextInputStream in;
    QVERIFY(!in.open(file));
    QCOMPARE(in.errorString(), QStringLiteral("it is not a regular file"));
    in.close();

    // Both access modes must refuse the odd file with the same message and fail again at close.
    for (const auto access : {TextOutputStream::Access::Kept, TextOutputStream::Access::Private}) {
        TextOutputStream out;
        QVERIFY(!out.create(file, access));
        QCOMPARE(out.errorString(), writeError);
        out.writeLine(QStringLiteral("lost"));
        QVERIFY(!out.close());
    }
    // The odd file must be as it was after both access modes were tried.
    QCOMPARE(OddFiles::describe(file.absolutePath()), before);
}

namespace {

// What a link's target is, and what stands around it, in a test's folder.
enum class Behind {
    FileOfTheUser,        // a file in a folder of the user's own
    ChainToFileOfTheUser, // a link to a link to such a file
    // The link names a file not yet made inside the user's own folder.
    NothingInFolderOfTheUser,
    // The link points into a folder that is never created.
    NothingInMissingFolder,
    // A folder stands where the file behind the link would be.
    Folder,
    FileInFolderAnyoneMayChange,  // 0777, no sticky bit
    FileInFolderOfAnotherAccount, // the file the user's, the folder not
    FileOfAnotherAccount,         // in a folder of the user's own
};

} // namespace

// Behind must be a registered metatype before it can serve as a column type in a data table.
Q_DECLARE_METATYPE(Behind)

void TestStreams::linksAreSavedThroughOnlyToFilesOfTheUsersOwn_data()
{
    QTest::addColumn<Behind>("behind");
    // Empty when the file behind the link is saved; %1 stands for the folder it is in.
    QTest::addColumn<QString>("writeError");
    QTest::newRow("file of the user's") << Behind::FileOfTheUser << QString();
    QTest::newRow("chain of links to a file of the user's") << Behind::ChainToFileOfTheUser << QString();
    // A dangling link into the user's own folder is saved through: the file is created behind it.
    QTest::newRow("nothing, in a folder of the user's") << Behind::NothingInFolderOfTheUser << QString();
    QTest::newRow("nothing, in a missing folder")
        << Behind::NothingInMissingFolder << QStringLiteral("it is a link into a folder that is missing");
    QTest::newRow("folder") << Behind::Folder
                            << QStringLiteral("it is a link to something that is not a regular file");
    QTest::newRow("file in a folder anyone may change")
        << Behind::FileInFolderAnyoneMayChange
        << QStringLiteral("it is a link into %1, a folder that every account may change");
    QTest::newRow("file in a folder of another account")
        << Behind::FileInFolderOfAnotherAccount
        << QStringLiteral("it is a link into %1, a folder of another account");
    QTest::newRow("file of another account")
        << Behind::FileOfAnotherAccount << QStringLiteral("it is a link to a file of another account");
}

// The file behind the link is replaced as the file itself would be, and the link stays; anything
// else stays as it is.
void TestStreams::linksAreSavedThroughOnlyToFilesOfTheUsersOwn()
{
    QFETCH(Behind, behind);
    QFETCH(QString, writeError);
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    // mine is the user's own folder that holds the target in every case but the missing folder;
    // elsewhere is what the link at file will point to.
    const QString mine = dir.path() + QStringLiteral("/mine");
    QString elsewhere = mine + QStringLiteral("/Preferences.txt");
    QVERIFY(QDir().mkpath(mine));
    // Messages name mine as a full path, so the placeholder is filled in before any comparison.
    writeError.replace(QStringLiteral("%1"), mine);
    switch (behind) {
    case Behind::FileOfTheUser:
    case Behind::FileOfAnotherAccount:
        TestFiles::write(FolderItem(elsewhere), "old\n");
        // giveToAnotherAccount reports failure when the test lacks the rights, and the row is
        // skipped rather than failed.
        if (behind == Behind::FileOfAnotherAccount && !OddFiles::giveToAnotherAccount(elsewhere))
            QSKIP("Only root can give a file to another account");
        break;
    case Behind::ChainToFileOfTheUser:
        TestFiles::write(FolderItem(elsewhere), "old\n");
        QVERIFY(QFile::link(elsewhere, mine + QStringLiteral("/link")));
        // file will now link to link, which links to the file, so the save has to follow two
        // links.
        elsewhere = mine + QStringLiteral("/link");
        break;
    case Behind::NothingInFolderOfTheUser:
        break;
    case Behind::NothingInMissingFolder:
        // Only this case points outside mine, into a folder that does not exist.
        elsewhere = dir.path() + QStringLiteral("/missing/Preferences.txt");
        break;
    case Behind::Folder:
        OddFiles::make(elsewhere, OddFiles::Kind::Folder);
        break;
    case Behind::FileInFolderAnyoneMayChange:
        // 0777 without the sticky bit lets every account add, rename and delete entries in mine.
        QCOMPARE(::chmod(QFile::encodeName(mine).constData(), 0777), 0);
        TestFiles::write(FolderItem(elsewhere), "old\n");
        break;
    case Behind::FileInFolderOfAnotherAccount:
        TestFiles::write(FolderItem(elsewhere), "old\n");
        if (!OddFiles::giveToAnotherAccount(mine))
            QSKIP("Only root can give a folder to another account");
        break;
    }
    // Every case ends with file as a link to elsewhere; the link can be made even when nothing
    // exists at its target.
    QVERIFY(QFile::link(elsewhere, file.absolutePath()));
    // before joins the descriptions of the link and of mine, so a refused save must leave both as
    // they were.
    const QString before = OddFiles::describe(file.absolutePath()) + OddFiles::describe(mine);
    const QString target = QFile::symLinkTarget(file.absolutePath());

    for (const auto access : {TextOutputStream::Access::Kept, TextOutputStream::Access::Private}) {
        TextOutputStream out;
        // An empty writeError means the save goes through: create and close both succeed and
        // errorString stays empty, for either access.
        QCOMPARE(out.create(file, access), writeError.isEmpty());
        QCOMPARE(out.errorString(), writeError);
        out.writeLine(QStringLiteral("new"));
        QCOMPARE(out.close(), writeError.isEmpty());
    }
    if (!writeError.isEmpty()) {
        QCOMPARE(OddFiles::describe(file.absolutePath()) + OddFiles::describe(mine), before);
        return;
    }
    // The link itself survives and still points where it did, so the save replaced what was behind
    // the link and not the link.
    QCOMPARE(QFile::symLinkTarget(file.absolutePath()), target);
    // For the chain this is the file at the end of both links, not mine/link.
    const QString behindAll = mine + QStringLiteral("/Preferences.txt");
    QCOMPARE(TestFiles::contents(FolderItem(behindAll)), QByteArray("new\n"));
    // Masking with 077 keeps only the group and other bits, which must all be clear after the
    // Private save, the last of the two.
    QCOMPARE(TestFiles::modeOf(behindAll) & 077, mode_t(0));
    TextInputStream in;
    QVERIFY(in.open(file));
    // Reading through the link gives the saved line.
    QCOMPARE(in.readLine(), QStringLiteral("new"));
}

void TestStreams::readingStopsAtItsBound_data()
{
    QTest::addColumn<qint64>("size");
    // Bytes added once the file is open.
    QTest::addColumn<qint64>("added");
    QTest::addColumn<bool>("readWhole");
    QTest::newRow("at the bound") << qint64(1024) << qint64(0) << true;
    QTest::newRow("a byte past it") << qint64(1025) << qint64(0) << false;
    // 8 << 30 is 8 GiB; resize extends the file to that size after only 2048 bytes are written, so
    // open must refuse it by its size without reading it.
    QTest::newRow("sparse, 8 GiB") << (qint64(8) << 30) << qint64(0) << false;
    // 1000 bytes are within the bound, so open succeeds; the 100 added afterwards make 1100, and
    // the read stops at 1024 and marks the stream failed.
    QTest::newRow("grown past it once open") << qint64(1000) << qint64(100) << false;
}

// Neither the time nor the memory of reading a file larger than the bound is spent.
void TestStreams::readingStopsAtItsBound()
{
    QFETCH(qint64, size);
    QFETCH(qint64, added);
    QFETCH(bool, readWhole);
    const qint64 bound = 1024;
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    QFile bytes(file.absolutePath());
    QVERIFY(bytes.open(QIODevice::WriteOnly));
    // At most 2048 bytes are written; resize then sets the exact size, extending the file where
    // size is larger.
    QVERIFY(bytes.write(QByteArray(std::min<qint64>(size, 2048), 'x')) > 0);
    QVERIFY(bytes.resize(size));
    const Watchdog watchdog(PatienceDuration, "Reading a large file");

    TextInputStream in;
    // open with a bound succeeds only if the size at that moment is within it: 1024 opens, 1025
    // does not.
    QCOMPARE(in.open(file, bound), size <= bound);
    if (size <= bound) {
        QVERIFY(bytes.seek(size));
        QCOMPARE(bytes.write(QByteArray(added, 'x')), added);
        QVERIFY(bytes.flush());
        // With no line end in the file, one readLine takes everything up to the bound: all 1024
        // bytes at the bound, or 1024 of the 1100 once the file has grown.
        QCOMPARE(in.readLine().size(), readWhole ? size : bound);
        QVERIFY(in.eof());
        // failed tells a read cut short by the bound from one that reached the real end of the
        // file.
        QCOMPARE(in.failed(), !readWhole);
    }
    if (!readWhole)
        QCOMPARE(in.errorString(), QStringLiteral("it holds more than 1024 bytes"));
}

// saved keeps the owner's bits of found and clears group and other: 0644 becomes 0600, 0755
// becomes 0700, and a new file gets 0600.
void TestStreams::privateFileKeepsOnlyItsOwnersBits_data()
{
    QTest::addColumn<mode_t>("found");
    QTest::addColumn<mode_t>("saved");
    // 0 for no file.
    QTest::newRow("new file") << mode_t(0) << mode_t(0600);
    QTest::newRow("open to others") << mode_t(0644) << mode_t(0600);
    QTest::newRow("executable") << mode_t(0755) << mode_t(0700);
}

void TestStreams::privateFileKeepsOnlyItsOwnersBits()
{
    QFETCH(mode_t, found);
    QFETCH(mode_t, saved);
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    if (found) {
        TestFiles::write(file, "old\n");
        QCOMPARE(::chmod(QFile::encodeName(file.absolutePath()).constData(), found), 0);
    }
    // The umask is cleared only around create, so it cannot hide group or other bits that the
    // stream fails to drop; it is restored before any check that could return early.
    const mode_t umask = ::umask(0);
    TextOutputStream out;
    const bool created = out.create(file, TextOutputStream::Access::Private);
    ::umask(umask);
    QVERIFY2(created, qPrintable(out.errorString()));
    out.writeLine(QStringLiteral("new"));
    QVERIFY2(out.close(), qPrintable(out.errorString()));
    QCOMPARE(TestFiles::modeOf(file.absolutePath()), saved);
}

QTEST_GUILESS_MAIN(TestStreams)
#include "TestStreams.moc"
