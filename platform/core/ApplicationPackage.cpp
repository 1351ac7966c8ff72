#include "platform/core/ApplicationPackage.h"

#include <QCoreApplication>

namespace ApplicationPackage {
namespace {
QString g_executableOverride;

// The executable's parent's parent.
std::optional<FolderItem> packageFolder()
{
    const auto bin = executableFile().parent();
    return bin ? bin->parent() : std::nullopt;
}
} // namespace

FolderItem executableFile()
{
    if (!g_executableOverride.isEmpty())
        return FolderItem(g_executableOverride);
    return FolderItem(QCoreApplication::applicationFilePath());
}

std::optional<FolderItem> resourcesFolder()
{
    const auto package = packageFolder();
    if (!package)
        return std::nullopt;
    const FolderItem resources = package->child(QStringLiteral("Resources"));
    if (!resources.isFolder())
        return std::nullopt;
    return resources;
}

std::optional<FolderItem> modulesFolder()
{
    const auto package = packageFolder();
    if (!package)
        return std::nullopt;
    return package->child(QStringLiteral("lib")).child(executableFile().name());
}

void setExecutableFileForTesting(const QString& path)
{
    g_executableOverride = path;
}

} // namespace ApplicationPackage
