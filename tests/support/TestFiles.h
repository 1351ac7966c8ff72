#pragma once

#include <QByteArray>

class FolderItem;

// Whole-file reads and writes for checking what the program wrote and for preparing what it reads.
namespace TestFiles {

// The file's bytes, or "<unreadable>" when it cannot be opened.
QByteArray contents(const FolderItem& file);
// Replaces the file's content; fails the running test when it cannot.
void write(const FolderItem& file, const QByteArray& bytes);

} // namespace TestFiles
