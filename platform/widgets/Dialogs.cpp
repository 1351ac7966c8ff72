#include "platform/widgets/Dialogs.h"

#include "platform/core/ScopedOverride.h"
#include "platform/widgets/StandardDialogProvider.h"

#include <utility>

namespace Dialogs {

bool messageBox(const QString& text, const QString& details)
{
    return provider()->messageBox(text, details);
}

std::unique_ptr<PendingQuestion> ask(const QString& text, const QStringList& choices,
                                     std::function<void(int choice)> answered)
{
    return provider()->ask(text, choices, std::move(answered));
}

std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                   const QString& typeNames)
{
    return provider()->openFile(initialFolder, title, typeNames);
}

std::optional<FolderItem> selectFolder(const FolderItem& initialFolder, const QString& actionButtonText,
                                       const QString& title, const QString& prompt)
{
    return provider()->selectFolder(initialFolder, actionButtonText, title, prompt);
}

DialogProvider* provider()
{
    static StandardDialogProvider standard;
    return &ScopedOverride<DialogProvider>::current(standard);
}

} // namespace Dialogs
