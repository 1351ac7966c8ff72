#pragma once

#include <QString>

#include <sys/types.h>

#include <optional>

class FolderItem;

// Files and folders that only the user may read, write or enter, whatever the umask: what they hold
// (addresses, settings) is no one else's business.
//
// Another account could replace what a folder holds when the folder is that account's, or when every
// account may change it and it has no sticky bit. Root's folders, such as /home or /tmp, are fine.
// Whoever could replace what any folder on the way holds could swap the rest of the way for their
// own, so that one rule judges every folder from the root down to a support folder, and down to
// where a link saves into, links followed.
//
// Some file systems keep modes of their own and refuse every change (vfat and exFAT as desktops
// mount them, some network shares). There a mode change that fails counts as done: the folder or
// file is still usable, and one warning a run says so on standard error.
namespace PrivateFiles {

// Creates the folder 0700, and each parent it lacks 0700 as well. False when it cannot be created.
bool createFolder(const FolderItem& folder);
// Creates the file empty, 0600, or empties an existing regular file of the user's own and makes it
// 0600; never waits on a pipe. False when it cannot, or when something else stands there.
bool createFile(const FolderItem& file);
// Takes the permissions of others and of the group from an existing folder or regular file of the
// user's own; the owner's own bits stay as they are. True when the entry is private now, or is
// missing, or is a link to a private entry; false, with a warning, for an entry that stays open to
// others: one that cannot be changed, one of someone else's, or a link; false for anything else
// (a pipe, a device), which is left as it is.
bool restrict(const FolderItem& item);
// Makes a folder of the user's own private as restrict() does, and each file and folder of the
// user's own in it, so that one left open (by a umask of 000, a restore from a backup) is the user's
// alone again; a link of the user's own stands for the folder it leads to, unless a folder on the
// way there is one another account could replace what it holds in. A link in it, and an entry of
// another account's, is left as it is; anything but a folder of the user's own is left alone,
// silently, for the caller's checks to judge. No folder above it is changed.
void restrictFolder(const FolderItem& folder);
// Gives the open file of the user's own this mode; false, with errno, when that failed.
bool setMode(int descriptor, const FolderItem& file, mode_t mode);
// Why the entry, or one made at its path, would not be the user's alone: another account could
// replace what a folder on its way holds (each folder from the root down to the one it is in, or
// down to the first one there is on the way to it, links followed, the folder each link is in too),
// and the text names the first such folder; or it belongs to another account. Empty when none
// holds, and for anything but a folder or a regular file.
QString foreignOwnership(const FolderItem& item);
// Where the entry is, or where making it would put it: the path with every link resolved, a link to
// nothing standing for what it names. Empty when the path leads nowhere (a loop, a folder that
// cannot be searched).
QString placeOf(const FolderItem& item);
// Where a file saved at this path goes: the path itself when nothing or a regular file stands
// there; for a link, or a chain of them, the place it leads to, when that is a regular file of the
// user's own, or nothing yet, and no folder on the way to it (the link's own included) is one others
// may replace it in. Nothing, with `problem` telling why, for anything else, which stays as it is;
// `problem` is empty otherwise.
std::optional<QString> savingPlace(const FolderItem& file, QString& problem);

} // namespace PrivateFiles
