#include "platform/core/FolderItem.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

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
};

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
    QCOMPARE(TestFiles::contents(file), lines.join(QLatin1Char('\n')).toUtf8() + '\n');

    TextInputStream in;
    QVERIFY(in.open(file));
    QStringList read;
    while (!in.eof())
        read << in.readLine();
    in.close();
    QCOMPARE(read, lines);
}

void TestStreams::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one line") << QByteArray("a\n") << QStringList{"a"};
    QTest::newRow("empty last line") << QByteArray("a\n\n") << QStringList{"a", ""};
    QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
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
    QVERIFY(!in.errorString().isEmpty());
    QVERIFY(in.eof());
    QCOMPARE(in.readLine(), QString());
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
    QCOMPARE(TestFiles::contents(file), QByteArray("old\n"));
    out.cancel();
    QCOMPARE(TestFiles::contents(file), QByteArray("old\n"));

    QVERIFY(out.create(file));
    out.writeLine(QStringLiteral("new"));
    QVERIFY(out.close());
    QCOMPARE(TestFiles::contents(file), QByteArray("new\n"));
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
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        for (int i = 0; i < 9; ++i)
            out.writeLine(QString(100, QLatin1Char('x')));
        QVERIFY(!out.close());
    }
    QVERIFY2(out.errorString().contains(QLatin1String("too large")), qPrintable(out.errorString()));
    QCOMPARE(TestFiles::contents(file), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Preferences.txt"});
}

void TestStreams::createFailsInMissingFolder()
{
    QTemporaryDir dir;
    TextOutputStream out;
    QVERIFY(!out.create(FolderItem(dir.path()).child(QStringLiteral("gone")).child(QStringLiteral("a.txt"))));
    QVERIFY(!out.errorString().isEmpty());
    out.writeLine(QStringLiteral("lost"));
    QVERIFY(!out.close());
}

QTEST_GUILESS_MAIN(TestStreams)
#include "TestStreams.moc"
