/*
 * Tests TextInputStream and TextOutputStream, which read and write text files line by line. Output
 * reaches the target only when close succeeds. A cancel, a failed write or a failed create leaves
 * the old file as it was, with nothing left beside it. Reading accepts LF, CRLF and lone CR line
 * ends and drops a UTF-8 byte-order mark. A reader past the end keeps getting empty lines. Both
 * streams refuse pipes, devices and folders, and the writer also refuses links, without blocking
 * on them or changing them. The private write mode keeps only the owner's permission bits.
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

using namespace std::chrono_literals;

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
    void privateFileKeepsOnlyItsOwnersBits_data();
    void privateFileKeepsOnlyItsOwnersBits();
};

void TestStreams::nineLinesRoundTrip()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    // Non-ASCII text, spaces, quotes and an empty line.
    const QStringList lines{"100", "200", "1", "/home/ü ser/Desk top", "0",
                            "",    "1",   "1", "Grüße, ✓ \"subject\""};

    TextOutputStream out;
    QVERIFY(out.create(file));
    for (const QString& line : lines)
        out.writeLine(line);
    QVERIFY2(out.close(), qPrintable(out.errorString()));
    // Every line is written as UTF-8 followed by LF, the last one included.
    QCOMPARE(TestFiles::contents(file), lines.join(QLatin1Char('\n')).toUtf8() + '\n');

    TextInputStream in;
    QVERIFY(in.open(file));
    QStringList read;
    // eof becomes true once the last line is read, so the loop reads exactly nine lines.
    while (!in.eof())
        read << in.readLine();
    in.close();
    QCOMPARE(read, lines);
}

void TestStreams::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // An empty file has no lines, and a final line end starts no further line.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one line") << QByteArray("a\n") << QStringList{"a"};
    QTest::newRow("empty last line") << QByteArray("a\n\n") << QStringList{"a", ""};
    QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    // A lone CR ends a line as LF does.
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // "a\r\rb\n\r\nc" gives a, then an empty line from the second CR, then b. The CRLF after b's
    // LF makes another empty line, and then c follows.
    QTest::newRow("mixed") << QByteArray("a\r\rb\n\r\nc") << QStringList{"a", "", "b", "", "c"};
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
    QVERIFY(in.eof());
}

void TestStreams::openFailsForMissingFile()
{
    QTemporaryDir dir;
    TextInputStream in;
    QVERIFY(!in.open(FolderItem(dir.path()).child(QStringLiteral("missing.txt"))));
    // A failed open leaves an error text and acts as at end: eof is true and lines are empty.
    QVERIFY(!in.errorString().isEmpty());
    QVERIFY(in.eof());
    QCOMPARE(in.readLine(), QString());
    // A folder cannot be opened either.
    QVERIFY(!in.open(FolderItem(dir.path())));
}

void TestStreams::targetUnchangedUntilClose()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    TestFiles::write(file, "old\n");

    TextOutputStream out;
    QVERIFY(out.create(file));
    out.writeLine(QStringLiteral("new"));
    // The target keeps its old text while writing goes on.
    QCOMPARE(TestFiles::contents(file), QByteArray("old\n"));
    // cancel drops what was written.
    out.cancel();
    QCOMPARE(TestFiles::contents(file), QByteArray("old\n"));

    // The same stream can be created again after a cancel.
    QVERIFY(out.create(file));
    out.writeLine(QStringLiteral("new"));
    QVERIFY(out.close());
    QCOMPARE(TestFiles::contents(file), QByteArray("new\n"));
    // After close, no extra file remains beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Preferences.txt"});
}

void TestStreams::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    const QByteArray old("100\n200\n1\n/home\n0\n0\n1\n0\n\n");
    TestFiles::write(file, old);

    TextOutputStream out;
    QVERIFY(out.create(file));
    {
        // A limit of 16, far below the 909 bytes of nine 100-character lines with their line ends,
        // so close must report the failure.
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        for (int i = 0; i < 9; ++i)
            out.writeLine(QString(100, QLatin1Char('x')));
        QVERIFY(!out.close());
    }
    // The error text names the size problem.
    QVERIFY2(out.errorString().contains(QLatin1String("too large")), qPrintable(out.errorString()));
    QCOMPARE(TestFiles::contents(file), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Preferences.txt"});
}

void TestStreams::createFailsInMissingFolder()
{
    QTemporaryDir dir;
    TextOutputStream out;
    // A missing parent folder fails create; later writes are dropped and close still fails.
    QVERIFY(!out.create(FolderItem(dir.path()).child(QStringLiteral("gone")).child(QStringLiteral("a.txt"))));
    QVERIFY(!out.errorString().isEmpty());
    out.writeLine(QStringLiteral("lost"));
    QVERIFY(!out.close());
}

void TestStreams::oddFilesAreLeftAlone_data()
{
    QTest::addColumn<std::optional<OddFiles::Kind>>("kind");
    // Empty when the file reads.
    QTest::addColumn<QString>("readError");
    QTest::addColumn<QString>("writeError");
    const QString notRegular = QStringLiteral("it is not a regular file");
    const QString link = QStringLiteral("it is a link");
    QTest::newRow("named pipe") << std::optional(OddFiles::Kind::Pipe) << notRegular << notRegular;
    QTest::newRow("link to a device") << std::optional(OddFiles::Kind::LinkToDevice) << notRegular << link;
    QTest::newRow("folder") << std::optional(OddFiles::Kind::Folder) << notRegular << notRegular;
    // Saved in its place, the file would go where the link leads.
    QTest::newRow("link to a file") << std::optional<OddFiles::Kind>() << QString() << link;
}

// Neither waits on what it finds nor changes it.
void TestStreams::oddFilesAreLeftAlone()
{
    QFETCH(std::optional<OddFiles::Kind>, kind);
    QFETCH(QString, readError);
    QFETCH(QString, writeError);
    QTemporaryDir dir;
    const FolderItem file = FolderItem(dir.path()).child(QStringLiteral("Preferences.txt"));
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere.txt");
    if (kind) {
        OddFiles::make(file.absolutePath(), *kind);
    } else {
        TestFiles::write(FolderItem(elsewhere), "100\n");
        QVERIFY(QFile::link(elsewhere, file.absolutePath()));
    }
    // Snapshots both paths, so the final comparison shows that neither the odd file nor the link's
    // target was changed.
    const QString before = OddFiles::describe(file.absolutePath()) + OddFiles::describe(elsewhere);
    // Fails the test if opening blocks beyond PatienceDuration, as opening a named pipe for
    // reading can.
    const Watchdog watchdog(PatienceDuration, "Opening an odd file");

    TextInputStream in;
    QCOMPARE(in.open(file), readError.isEmpty());
    if (readError.isEmpty())
        QCOMPARE(in.readLine(), QStringLiteral("100"));
    else
        QCOMPARE(in.errorString(), readError);
    in.close();

    // Both write modes must refuse in the same way.
    for (const auto access : {TextOutputStream::Access::Kept, TextOutputStream::Access::Private}) {
        TextOutputStream out;
        QVERIFY(!out.create(file, access));
        QCOMPARE(out.errorString(), writeError);
        out.writeLine(QStringLiteral("lost"));
        QVERIFY(!out.close());
    }
    QCOMPARE(OddFiles::describe(file.absolutePath()) + OddFiles::describe(elsewhere), before);
}

void TestStreams::privateFileKeepsOnlyItsOwnersBits_data()
{
    // found is the mode given to the old file; saved is the mode expected after writing.
    QTest::addColumn<mode_t>("found");
    QTest::addColumn<mode_t>("saved");
    // 0 for no file.
    QTest::newRow("new file") << mode_t(0) << mode_t(0600);
    // Group and others lose every bit: 0644 becomes 0600 and 0755 becomes 0700, keeping the
    // owner's execute bit.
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
    // A umask of 0 during create, so the saved mode comes from the stream alone. The old mask is
    // put back right after.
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
