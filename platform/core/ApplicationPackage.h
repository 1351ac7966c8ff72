#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

#include <optional>

// The package the program runs from: <package>/bin/<executable> beside <package>/Resources.
namespace ApplicationPackage {
FolderItem executableFile();
// The package's "Resources": the child of the executable's parent's parent.
std::optional<FolderItem> resourcesFolder();
// Tests point the program at another package layout.
void setExecutableFileForTesting(const QString& path);
} // namespace ApplicationPackage
