#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

#include <optional>

// The package the program runs from: <package>/bin/<executable> beside <package>/Resources and
// <package>/lib/<executable>/.
namespace ApplicationPackage {
FolderItem executableFile();
// The package's "Resources": the child of the executable's parent's parent.
std::optional<FolderItem> resourcesFolder();
// Where the program's loadable modules are: <package>/lib/<executable's name>, named whether it is
// there or not, so that a missing module can be reported by its path.
std::optional<FolderItem> modulesFolder();
// Tests point the program at another package layout.
void setExecutableFileForTesting(const QString& path);
} // namespace ApplicationPackage
