#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

// The user's own folder for a program's short-lived files (sockets, files kept for the length of one
// task), which no one else can reach.
namespace PrivateRuntimeFolder {

// "$XDG_RUNTIME_DIR/<programName>", or where that variable is not an absolute path ".runtime" in
// `ownFolder`, a folder of the user's own such as the program's support folder: a fixed name in a
// folder anyone may write to, as "/tmp" is, could be taken first by another user.
QString path(const QString& programName, const FolderItem& ownFolder);

// Creates the folder when it is missing. False when it cannot, or when what is there is a link,
// belongs to someone else or cannot be made private: such a folder is not to be used.
bool make(const QString& path);

} // namespace PrivateRuntimeFolder
