/*
 * Copies a folder tree, hidden entries included, and creates each folder as needed. It returns
 * false at the first failure, which leaves a partial copy.
 */
#include "tests/support/FolderCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

bool copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(entry.filePath());
        const bool copied =
            entry.isDir() ? QDir().mkpath(target)
                          : QDir().mkpath(QFileInfo(target).path()) && QFile::copy(entry.filePath(), target);
        if (!copied)
            return false;
    }
    return true;
}
