/*
 * Checks the five file types that FileTypes registers with FileType and how each type decides
 * whether a path on disk is one of its documents. initTestCase registers them before any test
 * runs. The tests then expect repeated accessor calls to register nothing more and to return one
 * shared object, the same one that lookup by name finds. matches is expected to go by extension,
 * ignoring case, and by the kind of entry the path reaches, and to reject missing paths.
 */
#include "app/core/FileTypes.h"
#include "platform/core/FileType.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestFileTypes : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, so each test sees the types already registered.
    void initTestCase() { FileTypes::Initialize(); }
    void registersFiveTypesOnce();
    void accessorsGiveTheSameObject();
    void matchesDocumentsByExtension_data();
    void matchesDocumentsByExtension();
};

void TestFileTypes::registersFiveTypesOnce()
{
    QCOMPARE(FileType::registeredCount(), 5);
    for (const char* name :
         {"special/any", "special/folder", "application/rtf", "application/text", "application/rtfd"})
        QVERIFY2(FileType::lookup(QLatin1String(name)), name);
    // The accessor is called twice here so the count check after it can show that accessors find
    // the registered object instead of registering another.
    QCOMPARE(FileTypes::ApplicationRtf()->toString(), QStringLiteral("application/rtf"));
    QCOMPARE(FileTypes::ApplicationRtf()->toString(), QStringLiteral("application/rtf"));
    QCOMPARE(FileType::registeredCount(), 5);
    // Three names joined by semicolons give three types, so lookupAll splits the list and finds
    // each name.
    QCOMPARE(FileType::lookupAll(QStringLiteral("application/rtf;application/text;application/rtfd")).size(),
             3);
}

void TestFileTypes::accessorsGiveTheSameObject()
{
    // Compares pointers, not contents: both calls must yield the very same registered object.
    QCOMPARE(FileTypes::ApplicationText(), FileTypes::ApplicationText());
    QCOMPARE(FileTypes::ApplicationText()->extensions(), QStringLiteral(".txt"));
    QCOMPARE(FileTypes::ApplicationRtf()->macCreator(), QStringLiteral("MSWD"));
    QCOMPARE(FileTypes::ApplicationRtfd()->macType(), QStringLiteral("TEXT"));
    QCOMPARE(FileType::lookup(QStringLiteral("application/rtfd")), FileTypes::ApplicationRtfd());
}

void TestFileTypes::matchesDocumentsByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("matches");
    QTest::newRow("text file") << "a.txt"
                               << "file"
                               << "application/text" << true;
    QTest::newRow("upper case") << "A.RTF"
                                << "file"
                                << "application/rtf" << true;
    // The rtfd type wants a folder, so the same name as a plain file in the next row must not
    // match.
    QTest::newRow("rtfd folder") << "a.rtfd"
                                 << "folder"
                                 << "application/rtfd" << true;
    QTest::newRow("rtfd file") << "a.rtfd"
                               << "file"
                               << "application/rtfd" << false;
    QTest::newRow("folder named like text") << "b.txt"
                                            << "folder"
                                            << "application/text" << false;
    // A FIFO is rejected even with a matching extension; only regular files, or links to them,
    // count as text documents.
    QTest::newRow("FIFO named like text") << "p.txt"
                                          << "fifo"
                                          << "application/text" << false;
    // The device case is a symbolic link to /dev/zero, so matching follows the link and rejects
    // the device it reaches, while a link to a regular file matches.
    QTest::newRow("link to a device") << "z.rtf"
                                      << "device"
                                      << "application/rtf" << false;
    QTest::newRow("link to a text file") << "l.txt"
                                         << "link"
                                         << "application/text" << true;
    QTest::newRow("other extension") << "a.doc"
                                     << "file"
                                     << "application/rtf" << false;
    // special/any matches no file, even a regular one.
    QTest::newRow("any file is no document type") << "a.xyz"
                                                  << "file"
                                                  << "special/any" << false;
}

void TestFileTypes::matchesDocumentsByExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(bool, matches);
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + name;
    const QString target = dir.path() + QStringLiteral("/target.txt");
    // Creates an entry of the row's kind under the row's name; for a link, the target file is
    // created first so the link does not dangle.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile(target).open(QIODevice::WriteOnly) && QFile::link(target, path));
    else
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    QCOMPARE(FileType::lookup(type)->matches(path), matches);
    // A path that does not exist never matches, whatever its type.
    QVERIFY(!FileType::lookup(type)->matches(path + QStringLiteral(".missing")));
}

QTEST_GUILESS_MAIN(TestFileTypes)
#include "TestFileTypes.moc"
