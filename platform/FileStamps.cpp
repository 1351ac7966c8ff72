/*
 * Takes a snapshot of the stat identity, size and times of each path together with the moment the
 * snapshot was taken. Snapshots compare equal only when every field of every stamp matches. A path
 * that stat rejects keeps only its errno. settled() reports whether any file was modified too
 * close to the snapshot moment for its timestamp to tell later changes apart.
 */
#include "platform/FileStamps.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {
// Coarser than the timestamps of any file system in use (FAT keeps even seconds).
constexpr time_t granularitySeconds = 2;

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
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
    FileStamps stamps;
    ::clock_gettime(CLOCK_REALTIME, &stamps.m_takenAt);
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
        // In whole seconds this errs towards unsettled, which only costs one more look.
        const time_t distance = stamp.modified.tv_sec - m_takenAt.tv_sec;
        if (distance >= -granularitySeconds && distance <= granularitySeconds)
            return false;
    }
    return true;
}
