#pragma once

#include <QMetaType>
#include <QString>

// What can stand where a program expects a file or folder of its own, and ways to see that it is
// left as it was.
namespace OddFiles {

enum class Kind {
    Pipe,         // a named pipe, on which opening or reading waits for a writer
    LinkToDevice, // a link to /dev/zero, which never ends
    Folder,       // a private folder holding a file (so that its size is not 0 on any file system)
};

// Makes one at the path; fails the running test when it cannot.
void make(const QString& path, Kind kind);
// What stands at the path, to compare before and after: its type, a link's target and what stands
// there, a folder's entries, an entry's owner and mode, a file's content.
QString describe(const QString& path);
// Makes the folder, and gives it to another account ("nobody"); false when this process may not
// (only root may).
bool makeFolderOfAnotherAccount(const QString& path);
// Gives the file, folder or link (not what it leads to) to that other account; false when this
// process may not.
bool giveToAnotherAccount(const QString& path);

} // namespace OddFiles

Q_DECLARE_METATYPE(OddFiles::Kind)
