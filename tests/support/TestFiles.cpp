/*
 * Small file helpers for tests: whole-file reads and writes through QFile on a FolderItem's
 * absolute path, and mode and time access through stat and utimensat on encoded paths.
 */
#include "tests/support/TestFiles.h"

#include "platform/core/FolderItem.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace TestFiles {

QByteArray contents(const FolderItem& file)
{
    QFile f(file.absolutePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void write(const FolderItem& file, const QByteArray& bytes)
{
    QFile f(file.absolutePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // 07777 keeps the permission, set-id and sticky bits and drops the file type bits.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

timespec modifiedTime(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return info.st_mtim;
}

void setModifiedTime(const QString& path, const timespec& time)
{
    // UTIME_OMIT leaves the access time alone; flags 0 follows links.
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    QVERIFY2(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0, qPrintable(path));
}

void makeOld(const QString& path)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Goes 3600 seconds back from now, keeping the nanoseconds.
    setModifiedTime(path, {now.tv_sec - 3600, now.tv_nsec});
}

} // namespace TestFiles
