#pragma once

#include "platform/widgets/DialogProvider.h"

// The program's entry points for modal dialogs; each goes to the installed provider.
namespace Dialogs {

void messageBox(const QString& text);
std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                   const QString& typeNames);
std::optional<FolderItem> selectFolder(const FolderItem& initialFolder, const QString& actionButtonText,
                                       const QString& title, const QString& prompt);

DialogProvider* provider();
// Installs a provider that the caller keeps alive, giving the one installed before; nullptr
// brings back the real dialogs.
DialogProvider* setProvider(DialogProvider* provider);

} // namespace Dialogs
