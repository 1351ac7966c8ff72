#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

#include <optional>

// The product name: the application's title, and the name of its support folder.
inline const QString ProductName = QStringLiteral("Vellodrin");

// The support folder: the product's folder in the user's data home.
FolderItem SupportFolder();

// Where the program keeps its data: the support folder's place, every link resolved, at which
// everything afterwards is opened and made, so that nothing swapped in on the way since is used.
// Judged whole before anything changes; then a support folder of the user's own, and what it holds,
// is made private again (an earlier version under a umask of 000, or a restore from a backup, may
// have left them open to all). Nothing, with `refusal` the text of the box that says why, when the
// program may not keep its data there: the folder or the database belongs to another account, or a
// folder or link on the way to it from the root, links followed, is one another account could
// replace or lead elsewhere; the box names the first. A refused folder is left as it is: nothing is
// written, no mode changed.
std::optional<FolderItem> KeptSupportFolder(const FolderItem& supportFolder, QString& refusal);
