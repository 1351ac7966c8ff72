#pragma once

#include "platform/widgets/DialogProvider.h"

// The program's entry points for modal dialogs; each goes to the installed provider. At the end of a
// session (Application::isEnding) nobody is there to answer: no dialog opens, and what a box would say
// goes to standard error.
namespace Dialogs {

// True once the user has closed the box (see DialogProvider::messageBox); false at the end of a
// session, when the box is not shown or the end took it down, unread.
bool messageBox(const QString& text, const QString& details = {});
[[nodiscard]] std::unique_ptr<PendingQuestion> ask(const QString& text, const QStringList& choices,
                                                   std::function<void(int choice)> answered);
std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                   const QString& typeNames);
std::optional<FolderItem> selectFolder(const FolderItem& initialFolder, const QString& actionButtonText,
                                       const QString& title, const QString& prompt);

// The provider in use: the real dialogs unless a test stands another in (ScopedOverride).
DialogProvider* provider();

} // namespace Dialogs
