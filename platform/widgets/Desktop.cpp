/*
 * Forwards each desktop request to handler(). That is the SystemDesktop built on first use, unless
 * a ScopedOverride has put another handler in its place.
 */
#include "platform/widgets/Desktop.h"

#include "platform/core/ScopedOverride.h"
#include "platform/widgets/SystemDesktop.h"

namespace Desktop {

void openUrl(const QUrl& url)
{
    handler()->openUrl(url);
}

void launch(const FolderItem& item)
{
    handler()->launch(item);
}

void startProgram(const FolderItem& program, const QStringList& arguments)
{
    handler()->startProgram(program, arguments);
}

void reveal(const FolderItem& item)
{
    handler()->reveal(item);
}

DesktopHandler* handler()
{
    static SystemDesktop system;
    return &ScopedOverride<DesktopHandler>::current(system);
}

} // namespace Desktop
