/*
 * Tests FolderItem paths and SpecialFolder locations. Names with spaces, quotes, shell characters,
 * non-ASCII text and line breaks must survive file creation and the round trip through
 * getFolderItem from the absolute path. child and parent must work on entries that do not exist.
 * getFolderItem refuses empty and relative paths but accepts absolute ones that do not exist. With
 * HOME unset or empty, the home folders must come from the password database.
 */
#include "platform/core/FolderItem.h"
#include "tests/support/EnvironmentOverride.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

class TestFolderItem : public QObject {
    Q_OBJECT
private slots:
    void roundTripsUnusualPaths_data();
    void roundTripsUnusualPaths();
    void childOfMissingEntry();
    void rejectsEmptyAndRelativePaths();
    void parentOfRoot();
    void homeWithoutTheVariable_data();
    void homeWithoutTheVariable();
};

void TestFolderItem::roundTripsUnusualPaths_data()
{
    QTest::addColumn<QString>("name");
    // This name holds a slash, so the item lies in a subfolder that must be created before the
    // file, and name() gives only the part after the slash.
    QTest::newRow("spaces") << QStringLiteral("My Documents/a file.txt");
    QTest::newRow("quotes") << QStringLiteral("it's \"quoted\".rtf");
    QTest::newRow("shell") << QStringLiteral("$(rm -rf ~);`x`.txt");
    QTest::newRow("unicode") << QStringLiteral("Grüße ✓ 文件.rtfd");
    QTest::newRow("colon and hash") << QStringLiteral("a:b#c?.txt");
    QTest::newRow("leading dash") << QStringLiteral("-n.txt");
    QTest::newRow("line break") << QStringLiteral("two\nlines.txt");
}

void TestFolderItem::roundTripsUnusualPaths()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const FolderItem root(dir.path());
    const FolderItem item = root.child(name);
    QVERIFY(!item.exists());
    // createTextFile needs its folder to exist, so the parent is made first; in the "spaces" row
    // that is the My Documents subfolder.
    QVERIFY(item.parent()->createAsFolder());
    QVERIFY(item.createTextFile());
    QVERIFY(item.exists());

    // Parsing the absolute path back must give an item equal to the one built by child.
    const auto back = getFolderItem(item.absolutePath());
    QVERIFY(back.has_value());
    QCOMPARE(*back, item);
    QVERIFY(back->exists());
    QCOMPARE(back->name(), name.section(QLatin1Char('/'), -1));
}

void TestFolderItem::childOfMissingEntry()
{
    QTemporaryDir dir;
    const FolderItem missing =
        FolderItem(dir.path()).child(QStringLiteral("nope")).child(QStringLiteral("deeper"));
    QVERIFY(!missing.exists());
    QCOMPARE(missing.name(), QStringLiteral("deeper"));
    // Two parent steps from nope/deeper lead back to the temporary folder, though neither level
    // exists on disk.
    QCOMPARE(missing.parent()->parent()->absolutePath(), FolderItem(dir.path()).absolutePath());
}

void TestFolderItem::rejectsEmptyAndRelativePaths()
{
    QVERIFY(!getFolderItem(QString()).has_value());
    QVERIFY(!getFolderItem(QStringLiteral("relative/path")).has_value());
    // A missing absolute path is still accepted: getFolderItem does not check existence.
    QVERIFY(getFolderItem(QStringLiteral("/no/such/file")).has_value());
}

void TestFolderItem::parentOfRoot()
{
    QVERIFY(!FolderItem(QStringLiteral("/")).parent().has_value());
    // A trailing slash is dropped from the absolute path.
    QCOMPARE(FolderItem(QStringLiteral("/tmp/")).absolutePath(), QStringLiteral("/tmp"));
}

void TestFolderItem::homeWithoutTheVariable_data()
{
    QTest::addColumn<bool>("empty");
    QTest::newRow("HOME unset") << false;
    QTest::newRow("HOME empty") << true;
}

void TestFolderItem::homeWithoutTheVariable()
{
    QFETCH(bool, empty);
    // The expected home is read from the password database, which does not depend on the
    // environment variables changed below.
    const QString home = QFile::decodeName(::getpwuid(::getuid())->pw_dir);
    EnvironmentOverride environment;
    // Without XDG_DATA_HOME, applicationData is expected to fall back to .local/share under home.
    environment.unset("XDG_DATA_HOME");
    if (empty)
        environment.set("HOME", QByteArray());
    else
        environment.unset("HOME");
    QCOMPARE(SpecialFolder::home().absolutePath(), home);
    QCOMPARE(SpecialFolder::applicationData().absolutePath(), home + QStringLiteral("/.local/share"));
    QVERIFY(SpecialFolder::desktop().absolutePath().startsWith(home));
}

QTEST_GUILESS_MAIN(TestFolderItem)
#include "TestFolderItem.moc"
