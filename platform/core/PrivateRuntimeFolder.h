#pragma once

#include <QString>

// The user's own folder for a program's short-lived files (sockets, files kept for the length of one
// task), which no one else can reach.
namespace PrivateRuntimeFolder {

// "$XDG_RUNTIME_DIR/<programName>", or "/tmp/<programName>-<user ID>" where that variable is not an
// absolute path.
QString path(const QString& programName);

// Creates the folder when it is missing. False when it cannot, or when what is there is a link,
// belongs to someone else or cannot be made private: such a folder is not to be used.
bool make(const QString& path);

} // namespace PrivateRuntimeFolder
