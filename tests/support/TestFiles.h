#pragma once

#include <QByteArray>
#include <QString>

#include <ctime>

#include <sys/types.h>

class FolderItem;

// Whole-file reads and writes for checking what the program wrote and for preparing what it reads.
namespace TestFiles {

// The file's bytes, or "<unreadable>" when it cannot be opened.
QByteArray contents(const FolderItem& file);
// Replaces the file's content; fails the running test when it cannot.
void write(const FolderItem& file, const QByteArray& bytes);

// The permission bits of the entry, or of what a link there leads to; (mode_t)-1 when there is none.
mode_t modeOf(const QString& path);

// The time of the file's last change, to the nanosecond.
timespec modifiedTime(const QString& path);
// Sets that time, following links; fails the running test when it cannot.
void setModifiedTime(const QString& path, const timespec& time);
// Dates the file's last change an hour back, as of a file that stopped changing long ago.
void makeOld(const QString& path);

} // namespace TestFiles
