#include "platform/core/ApplicationPackage.h"

#include <QCoreApplication>

namespace ApplicationPackage {
namespace {
QString g_executableOverride;
} // namespace

FolderItem executableFile()
{
    if (!g_executableOverride.isEmpty())
        return FolderItem(g_executableOverride);
    return FolderItem(QCoreApplication::applicationFilePath());
}

std::optional<FolderItem> resourcesFolder()
{
    auto contents = executableFile().parent();
    if (contents)
        contents = contents->parent();
    if (!contents)
        return std::nullopt;
    const FolderItem resources = contents->child(QStringLiteral("Resources"));
    if (!resources.isFolder())
        return std::nullopt;
    return resources;
}

void setExecutableFileForTesting(const QString& path)
{
    g_executableOverride = path;
}

} // namespace ApplicationPackage
