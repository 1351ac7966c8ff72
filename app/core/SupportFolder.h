#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

// The product name: the application's title, and the name of its support folder.
inline const QString ProductName = QStringLiteral("Vellodrin");

// The support folder: the product's folder in the user's data home.
FolderItem SupportFolder();

// Makes a support folder of the user's own, and what it holds, private again (an earlier version
// under a umask of 000, or a restore from a backup, may have left them open to all), then tells
// whether the program may keep its data there. Empty when it may; else the text of the box that says
// why not: the folder or the database belongs to another account, or a folder on the way to it from
// the root, links followed, is one another account could replace what it holds in; the box names
// the first. Nothing is written, and no folder above the support folder is changed.
QString SupportFolderRefusal(const FolderItem& supportFolder);
