/*
 * Checks the application's file-type registry. initTestCase calls FileTypes::_Initialize once;
 * after that, exactly five types must be registered and found by name. The accessors must hand
 * back the registered objects themselves, and repeated calls must not add types. matches must tell
 * documents apart by extension and by whether the path is a folder or a file.
 */
#include "app/FileTypes.h"
#include "platform/FileType.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFileTypes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FileTypes::_Initialize(); }
    void registersFiveTypesOnce();
    void accessorsGiveTheSameObject();
    void matchesDocumentsByExtension_data();
    void matchesDocumentsByExtension();
};

void TestFileTypes::registersFiveTypesOnce()
{
    // The count is read both before and after the accessors are called, so an accessor that
    // registered its type a second time would show up here as six.
    QCOMPARE(FileType::registeredCount(), 5);
    for (const char* name :
         {"special/any", "special/folder", "application/rtf", "application/text", "application/rtfd"})
        QVERIFY2(FileType::lookup(QLatin1String(name)), name);
    QCOMPARE(FileTypes::ApplicationRtf()->toString(), QStringLiteral("application/rtf"));
    QCOMPARE(FileTypes::ApplicationRtf()->toString(), QStringLiteral("application/rtf"));
    QCOMPARE(FileType::registeredCount(), 5);
    // lookupAll takes a semicolon-separated list: three known names give three types.
    QCOMPARE(FileType::lookupAll(QStringLiteral("application/rtf;application/text;application/rtfd")).size(),
             3);
}

void TestFileTypes::accessorsGiveTheSameObject()
{
    QCOMPARE(FileTypes::ApplicationText(), FileTypes::ApplicationText());
    QCOMPARE(FileTypes::ApplicationText()->extensions(), QStringLiteral(".txt"));
    QCOMPARE(FileTypes::ApplicationRtf()->macCreator(), QStringLiteral("MSWD"));
    QCOMPARE(FileTypes::ApplicationRtfd()->macType(), QStringLiteral("TEXT"));
    QCOMPARE(FileType::lookup(QStringLiteral("application/rtfd")), FileTypes::ApplicationRtfd());
}

void TestFileTypes::matchesDocumentsByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("matches");
    // Each row pairs an extension with a file or a folder. ".rtfd" matches only a folder and
    // ".txt" only a file, "A.RTF" shows that case is ignored, and special/any matches no document
    // at all.
    QTest::newRow("text file") << "a.txt" << false << "application/text" << true;
    QTest::newRow("upper case") << "A.RTF" << false << "application/rtf" << true;
    QTest::newRow("rtfd folder") << "a.rtfd" << true << "application/rtfd" << true;
    QTest::newRow("rtfd file") << "a.rtfd" << false << "application/rtfd" << false;
    QTest::newRow("folder named like text") << "b.txt" << true << "application/text" << false;
    QTest::newRow("other extension") << "a.doc" << false << "application/rtf" << false;
    QTest::newRow("any file is no document type") << "a.xyz" << false << "special/any" << false;
}

void TestFileTypes::matchesDocumentsByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, type);
    QFETCH(bool, matches);
    // Each row creates its file or folder in a fresh temporary directory, which is removed when
    // the row ends.
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + name;
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    QCOMPARE(FileType::lookup(type)->matches(path), matches);
    // A path with nothing on disk is never matched.
    QVERIFY(!FileType::lookup(type)->matches(path + QStringLiteral(".missing")));
}

QTEST_GUILESS_MAIN(TestFileTypes)
#include "TestFileTypes.moc"
