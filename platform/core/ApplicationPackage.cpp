/*
 * Finds the package folders from the executable's path. packageFolder() goes two levels up from
 * that path, and resourcesFolder() and modulesFolder() build on it, each giving nothing when there
 * is no such grandparent folder. moduleFunction() resolves a symbol in a file under
 * modulesFolder(), with one warning carrying the caller's `lacking` text when the file is absent
 * or the symbol cannot be resolved.
 */
#include "platform/core/ApplicationPackage.h"

#include "platform/core/ScopedOverride.h"

#include <QCoreApplication>
#include <QLibrary>

namespace ApplicationPackage {
namespace {
// The executable's parent's parent.
std::optional<FolderItem> packageFolder()
{
    // An executable at the root of the file system has no parent, so this step may give nothing.
    const auto bin = executableFile().parent();
    return bin ? bin->parent() : std::nullopt;
}
} // namespace

FolderItem executableFile()
{
    Executable running{QCoreApplication::applicationFilePath()};
    return FolderItem(ScopedOverride<Executable>::current(running).path);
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
    // Named after the executable, so that each executable of one package has its own module
    // folder. Unlike resourcesFolder(), this does not check that the folder exists.
    return package->child(QStringLiteral("lib")).child(executableFile().name());
}

std::optional<FolderItem> moduleFile(const QString& fileName)
{
    const auto folder = modulesFolder();
    return folder ? std::optional(folder->child(fileName)) : std::nullopt;
}

QFunctionPointer moduleFunction(const QString& fileName, const char* symbol, const char* lacking)
{
    const auto file = moduleFile(fileName);
    if (!file || !file->exists()) {
        // Said here: QLibrary, having tried other names for a missing file, names the last of them.
        qWarning("%s %s is missing", lacking,
                 file ? qUtf8Printable(file->absolutePath()) : "of a program without a package");
        return nullptr;
    }
    QLibrary library(file->absolutePath());
    const QFunctionPointer function = library.resolve(symbol);
    if (!function)
        qWarning("%s %s could not be loaded: %s", lacking, qUtf8Printable(file->absolutePath()),
                 qUtf8Printable(library.errorString()));
    return function;
}

} // namespace ApplicationPackage
