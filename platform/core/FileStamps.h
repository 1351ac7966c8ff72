#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <sys/types.h>

#include <ctime>

// What the file system says of a few paths at one moment (following links): whether each exists,
// its inode, type and permissions, size and times. Two sets of stamps of the same paths are equal
// only when none of the files was created, removed, replaced, written or had its permissions
// changed in between, so an answer worked out from the files can be kept while they stay equal.
class FileStamps {
public:
    FileStamps() = default;
    static FileStamps take(const QStringList& paths);
    // As taken at that moment of the system clock.
    static FileStamps take(const QStringList& paths, const timespec& now);

    bool operator==(const FileStamps& other) const { return m_stamps == other.m_stamps; }
    // The moment of the system clock they were taken at, or are taken as.
    const timespec& takenAt() const { return m_takenAt; }

    // Whether equal stamps will prove that the files did not change. A file written just before the
    // stamps were taken may be written again within the granularity of its timestamp and look the
    // same: a clock tick where file systems keep fractions of a second, up to two seconds where they
    // keep whole seconds. Until its files settle, an answer read from them must be worked out again.
    bool settled() const;

private:
    struct Stamp {
        QByteArray path;
        // 0 when the path could be looked at, otherwise why not (no such file, no access ...).
        int error = 0;
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };

    QList<Stamp> m_stamps;
    timespec m_takenAt{};
};
