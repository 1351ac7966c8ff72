#pragma once

#include "platform/core/FolderItem.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The package the program runs from: <package>/bin/<executable> beside <package>/Resources and
// <package>/lib/<executable>/.
namespace ApplicationPackage {
// The executable the package is found from: the running one, unless a test stands another in
// (ScopedOverride<ApplicationPackage::Executable>) to point the program at another package layout.
struct Executable {
    QString path;
};

FolderItem executableFile();
// The package's "Resources": the child of the executable's parent's parent.
std::optional<FolderItem> resourcesFolder();
// Where the program's loadable modules are: <package>/lib/<executable's name>, named whether it is
// there or not, so that a missing module can be reported by its path.
std::optional<FolderItem> modulesFolder();
// The module file `fileName` in modulesFolder(), named whether it is there or not.
std::optional<FolderItem> moduleFile(const QString& fileName);
// A function of a module in modulesFolder(), loading the module now if need be. A loaded module is
// never unloaded: what it made may live as long as the program. Nothing, with one warning that
// begins with `lacking` ("No sound: the sound player module"), when the module is missing or does
// not load.
QFunctionPointer moduleFunction(const QString& fileName, const char* symbol, const char* lacking);
} // namespace ApplicationPackage
