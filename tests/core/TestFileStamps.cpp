#include "platform/core/FileStamps.h"
#include "platform/core/FolderItem.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// A moment of the clock, half a second past a whole second.
constexpr timespec now = {1'800'000'000, 500'000'000};

timespec secondsFromNow(double seconds)
{
    const qint64 at = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec + qint64(seconds * 1e9);
    return {time_t(at / 1'000'000'000), long(at % 1'000'000'000)};
}
} // namespace

// Whether stamps of files may be trusted to show the next change: not while a change could still
// fall within the granularity of a file's timestamp.
class TestFileStamps : public QObject {
    Q_OBJECT
private slots:
    void settled_data();
    void settled();
};

void TestFileStamps::settled_data()
{
    QTest::addColumn<timespec>("modified");
    QTest::addColumn<bool>("settled");
    QTest::newRow("fine time, 10 ms before") << secondsFromNow(-0.01) << false;
    QTest::newRow("fine time, a second before") << secondsFromNow(-1) << true;
    QTest::newRow("whole seconds, a second before") << timespec{now.tv_sec - 1, 0} << false;
    QTest::newRow("whole seconds, three seconds before") << timespec{now.tv_sec - 3, 0} << true;
    QTest::newRow("a second ahead") << secondsFromNow(1) << false;
    QTest::newRow("an hour ahead") << secondsFromNow(3600) << true;
}

void TestFileStamps::settled()
{
    QFETCH(timespec, modified);
    QFETCH(bool, settled);
    QTemporaryDir folder;
    const QString old = folder.filePath(QStringLiteral("old"));
    const QString file = folder.filePath(QStringLiteral("file"));
    for (const QString& path : {old, file})
        TestFiles::write(FolderItem(path), "account work\n");
    TestFiles::setModifiedTime(old, {now.tv_sec - 3600, 0});
    TestFiles::setModifiedTime(file, modified);
    const QString missing = folder.filePath(QStringLiteral("missing"));

    QCOMPARE(FileStamps::take({old, missing, file}, now).settled(), settled);
    QVERIFY(FileStamps::take({old, missing}, now).settled());
}

QTEST_GUILESS_MAIN(TestFileStamps)
#include "TestFileStamps.moc"
