#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

#include <sys/types.h>

#include <optional>

// Files and folders that only the user may read, write or enter, whatever the umask: what they hold
// (addresses, settings) is no one else's business.
//
// Another account could replace what a folder holds when the folder is that account's, or when it has
// no sticky bit and every account may change it, or its group may and that group holds an account
// other than the user and root; and it could lead a link of its own elsewhere. Root's folders and
// links, such as /home or /tmp, are fine, and so is a group of the user's alone. Whoever could
// replace what any folder on the way holds could swap the rest of the way for their own, so that one
// rule judges every folder and link from the root down to a support folder, and down to where a link
// saves into, links followed.
//
// Some file systems keep modes of their own and refuse every change (vfat and exFAT as desktops
// mount them, some network shares). There a mode change that fails counts as done: the folder or
// file is still usable, and one warning a run says so on standard error.
namespace PrivateFiles {

// Creates the folder 0700, and each parent it lacks 0700 as well. False when it cannot be created, or
// when something other than a folder of the user's own took its place or a parent's meanwhile.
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
// alone again. A link, at the path or in the folder, and an entry of another account's, is left as it
// is; anything but a folder of the user's own is left alone, silently, for the caller's checks to
// judge. No folder above it is changed.
void restrictFolder(const FolderItem& folder);
// Gives the open file of the user's own this mode; false, with errno, when that failed.
bool setMode(int descriptor, const FolderItem& file, mode_t mode);
// An entry as judged: where it is, and whether it would be the user's alone.
struct Judgement {
    // As placeOf() gives it: empty when the path leads nowhere.
    QString place;
    // Why the entry, or one made at its path, would not be the user's alone: another account could
    // replace what a folder on its way holds (each folder from the root down to the one it is in, or
    // down to the first one there is on the way to it, links followed, the folder each link is in
    // too), or lead a link on it elsewhere, and the text names the first such folder or link; or it
    // belongs to another account. Empty when none holds, and for anything but a folder or a regular
    // file.
    QString problem;
    // Whether it passed only because `tightening` counted as private already: others could replace
    // what that folder holds until it is private, so the entry is judged again once it is.
    bool untilTightened = false;
};
// Judges the entry; a folder of the user's own at `tightening`, about to be made private
// (restrictFolder), counts as private already.
Judgement judge(const FolderItem& item, const std::optional<FolderItem>& tightening = std::nullopt);
// Where the entry is, or where making it would put it: the path with every link resolved, a link to
// nothing standing for what it names. Empty when the path leads nowhere (a loop, a folder that
// cannot be searched).
QString placeOf(const FolderItem& item);
// Where a file saved at this path goes: the path itself when nothing or a regular file stands
// there; for a link, or a chain of them, the place it leads to, when that is a regular file of the
// user's own, or nothing yet, and no folder or link on the way to it (the link itself and its folder
// included) fails the rule above. Nothing, with `problem` telling why, for anything else, which stays as it
// is; `problem` is empty otherwise.
std::optional<QString> savingPlace(const FolderItem& file, QString& problem);

} // namespace PrivateFiles
