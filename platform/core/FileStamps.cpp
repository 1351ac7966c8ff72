#include "platform/core/FileStamps.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {
constexpr qint64 nanoseconds = 1'000'000'000;
// Files get the time of the clock's last tick, at most 10 ms before.
constexpr qint64 fineGranularity = 50'000'000;
// FAT keeps even seconds.
constexpr qint64 wholeSecondsGranularity = 2 * nanoseconds;
// A clock running ahead of this one, on a file server, say.
constexpr qint64 aheadAllowance = 2 * nanoseconds;

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

qint64 inNanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * nanoseconds + time.tv_nsec;
}
} // namespace

bool FileStamps::Stamp::operator==(const Stamp& other) const
{
    return path == other.path && error == other.error && device == other.device && inode == other.inode &&
           mode == other.mode && size == other.size && sameTime(modified, other.modified) &&
           sameTime(changed, other.changed);
}

FileStamps FileStamps::take(const QStringList& paths)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return take(paths, now);
}

FileStamps FileStamps::take(const QStringList& paths, const timespec& now)
{
    FileStamps stamps;
    stamps.m_takenAt = now;
    stamps.m_stamps.reserve(paths.size());
    for (const QString& path : paths) {
        Stamp stamp;
        stamp.path = QFile::encodeName(path);
        struct stat info {};
        if (::stat(stamp.path.constData(), &info) != 0) {
            stamp.error = errno;
        } else {
            stamp.device = info.st_dev;
            stamp.inode = info.st_ino;
            stamp.mode = info.st_mode;
            stamp.size = info.st_size;
            stamp.modified = info.st_mtim;
            stamp.changed = info.st_ctim;
        }
        stamps.m_stamps.append(stamp);
    }
    return stamps;
}

bool FileStamps::settled() const
{
    for (const Stamp& stamp : m_stamps) {
        if (stamp.error != 0)
            continue;
        // A time of whole seconds may come from a file system that keeps no more (or was set so).
        const qint64 granularity = stamp.modified.tv_nsec == 0 ? wholeSecondsGranularity : fineGranularity;
        const qint64 age = inNanoseconds(m_takenAt) - inNanoseconds(stamp.modified);
        if (age < granularity && age > -aheadAllowance)
            return false;
    }
    return true;
}
