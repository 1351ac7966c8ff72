#pragma once

#include "platform/widgets/DesktopHandler.h"

// The program's entry points to the desktop; each goes to the installed handler. Nothing reports
// whether the desktop did what was asked.
namespace Desktop {

void openUrl(const QUrl& url);
void launch(const FolderItem& item);
void reveal(const FolderItem& item);
void startProgram(const FolderItem& program, const QStringList& arguments);

// The handler in use: the real desktop unless a test stands another in (ScopedOverride).
DesktopHandler* handler();

} // namespace Desktop
