#pragma once

#include <QString>

#include <optional>

// A reference to a file or folder by its absolute POSIX path. The entry need not exist:
// child() of a folder names a missing entry just as well, and exists() tells.
class FolderItem {
public:
    explicit FolderItem(const QString& absolutePath);

    // The path as getFolderItem() reads it back: absolute, cleaned, no trailing slash.
    QString absolutePath() const { return m_path; }
    QString name() const;
    bool exists() const;
    bool isFolder() const;
    // A regular file, or a link to one; not a pipe, a device or a folder.
    bool isFile() const;
    // The size in bytes; 0 for a missing file.
    qint64 length() const;
    // Whether this process may create, change and remove entries in it (for a folder) or change it.
    bool isWriteable() const;

    FolderItem child(const QString& name) const;
    std::optional<FolderItem> parent() const;

    bool createAsFolder() const;
    // Creates the file empty (or empties it); false when it cannot be created.
    bool createTextFile() const;

    bool operator==(const FolderItem& other) const { return m_path == other.m_path; }

private:
    QString m_path;
};

// Resolves a path as FolderItem::absolutePath() writes it; nothing for an empty or relative path.
std::optional<FolderItem> getFolderItem(const QString& path);

namespace SpecialFolder {
// $HOME, else the home folder the system's user database gives the user; never the root folder
// that an unset HOME would otherwise stand for.
FolderItem home();
// $XDG_DATA_HOME, else ~/.local/share.
FolderItem applicationData();
// The user's desktop folder when it exists, else the home folder.
FolderItem desktop();
} // namespace SpecialFolder
