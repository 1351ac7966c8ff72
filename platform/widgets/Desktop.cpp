#include "platform/widgets/Desktop.h"

#include "platform/widgets/SystemDesktop.h"

#include <utility>

namespace Desktop {
namespace {
DesktopHandler*& installed()
{
    static DesktopHandler* current = nullptr;
    return current;
}
} // namespace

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
    return installed() ? installed() : &system;
}

DesktopHandler* setHandlerForTesting(DesktopHandler* handler)
{
    return std::exchange(installed(), handler);
}

} // namespace Desktop
