#include "platform/widgets/Dialogs.h"

#include "platform/core/ScopedOverride.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/StandardDialogProvider.h"

#include <QtDebug>

#include <utility>

namespace {

// Asked to end from outside (a logout, a shutdown), the program has nobody to show a box to.
bool sessionEnding()
{
    return Application::instance() && Application::instance()->isEnding();
}

} // namespace

namespace Dialogs {

bool messageBox(const QString& text, const QString& details)
{
    // At the end of a session what a box would say goes to standard error, where a log may keep it;
    // so too for a box the end took down before the user had read it.
    const bool read = !sessionEnding() && provider()->messageBox(text, details);
    if (!read && sessionEnding())
        qWarning().noquote() << text;
    return read;
}

std::unique_ptr<PendingQuestion> ask(const QString& text, const QStringList& choices,
                                     std::function<void(int choice)> answered)
{
    return provider()->ask(text, choices, std::move(answered));
}

std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                   const QString& typeNames)
{
    if (sessionEnding())
        return std::nullopt;
    return provider()->openFile(initialFolder, title, typeNames);
}

std::optional<FolderItem> selectFolder(const FolderItem& initialFolder, const QString& actionButtonText,
                                       const QString& title, const QString& prompt)
{
    if (sessionEnding())
        return std::nullopt;
    return provider()->selectFolder(initialFolder, actionButtonText, title, prompt);
}

DialogProvider* provider()
{
    static StandardDialogProvider standard;
    return &ScopedOverride<DialogProvider>::current(standard);
}

} // namespace Dialogs
