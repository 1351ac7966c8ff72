#pragma once

class FileType;

// The kinds of document the program knows, registered once at start-up.
namespace FileTypes {
void Initialize();
FileType* ApplicationRtf();
FileType* ApplicationText();
FileType* ApplicationRtfd();
} // namespace FileTypes
