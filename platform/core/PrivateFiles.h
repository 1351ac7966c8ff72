#pragma once

class FolderItem;

// Files and folders that only the user may read, write or enter, whatever the umask: what they hold
// (addresses, settings) is no one else's business.
namespace PrivateFiles {

// Creates the folder, and any parents it lacks (those as usual); the folder itself ends up 0700.
// False when it cannot be created.
bool createFolder(const FolderItem& folder);
// Creates the file empty, 0600, or empties an existing one and makes it 0600. False when it cannot.
bool createFile(const FolderItem& file);
// Takes the permissions of others and of the group from an existing entry of the user's own (a
// folder keeps 0700, a file its owner's bits). True when the entry is private now, or is missing;
// false, with a warning, for an entry that stays open to others: one that cannot be changed, one
// of someone else's, or a link.
bool restrict(const FolderItem& item);

} // namespace PrivateFiles
