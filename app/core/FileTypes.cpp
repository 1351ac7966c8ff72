/*
 * Builds the program's five document kinds once, each a FileType held for the program's life, and
 * hands out three of them by plain pointer. Initialize must run before any accessor, which returns
 * null until then. Calling Initialize again replaces each object, so pointers handed out before
 * then no longer point at a live one.
 */
#include "app/core/FileTypes.h"

#include "platform/core/FileType.h"

#include <memory>

namespace FileTypes {
namespace {

std::unique_ptr<FileType> pSpecialAny;
std::unique_ptr<FileType> pSpecialFolder;
std::unique_ptr<FileType> pApplicationRtf;
std::unique_ptr<FileType> pApplicationText;
std::unique_ptr<FileType> pApplicationRtfd;

// Fills one kind from Latin-1 strings. storedAsFolder defaults to false, so of the five only the
// rtfd kind is marked as a folder.
void initialize(std::unique_ptr<FileType>& property, const char* name, const char* extensions,
                const char* macType, const char* macCreator, bool storedAsFolder = false)
{
    property = std::make_unique<FileType>();
    property->setName(QString::fromLatin1(name));
    property->setExtensions(QString::fromLatin1(extensions));
    property->setMacType(QString::fromLatin1(macType));
    property->setMacCreator(QString::fromLatin1(macCreator));
    property->setStoredAsFolder(storedAsFolder);
    property->toString();
}

} // namespace

void Initialize()
{
    initialize(pSpecialAny, "special/any", "????", "????", "");
    initialize(pSpecialFolder, "special/folder", "", "fold", "MACS");
    initialize(pApplicationRtf, "application/rtf", ".rtf", "TEXT", "MSWD");
    initialize(pApplicationText, "application/text", ".txt", "TEXT", "text");
    // An ".rtfd" document is a folder: the text beside the pictures it holds.
    initialize(pApplicationRtfd, "application/rtfd", ".rtfd", "TEXT", "", true);
}

FileType* ApplicationRtf()
{
    return pApplicationRtf.get();
}

FileType* ApplicationText()
{
    return pApplicationText.get();
}

FileType* ApplicationRtfd()
{
    return pApplicationRtfd.get();
}

} // namespace FileTypes
