/*
 * Keeps an absolute path, cleaned once when the item is made, and asks QFileInfo or POSIX about
 * the entry afresh on each call, so nothing about the file is cached. The special folders try
 * environment variables first, then the system's user database, then Qt's fallback.
 */
#include "platform/core/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <vector>

// cleanPath drops "." and ".." parts, doubled slashes and a trailing slash, e.g. "/a/b/../c/"
// becomes "/a/c", so two spellings of one path compare equal.
FolderItem::FolderItem(const QString& absolutePath) : m_path(QDir::cleanPath(absolutePath)) {}

QString FolderItem::name() const
{
    return QFileInfo(m_path).fileName();
}

bool FolderItem::exists() const
{
    return QFileInfo::exists(m_path);
}

bool FolderItem::isFolder() const
{
    return QFileInfo(m_path).isDir();
}

bool FolderItem::isFile() const
{
    return QFileInfo(m_path).isFile();
}

qint64 FolderItem::length() const
{
    return QFileInfo(m_path).size();
}

bool FolderItem::isWriteable() const
{
    // access() follows links and checks with the real user and group IDs.
    return ::access(QFile::encodeName(m_path).constData(), W_OK) == 0;
}

FolderItem FolderItem::child(const QString& name) const
{
    return FolderItem(m_path + QLatin1Char('/') + name);
}

std::optional<FolderItem> FolderItem::parent() const
{
    // The root alone has no parent; for any other path QFileInfo::path() drops the last part,
    // "/a/b" giving "/a" and "/a" giving "/".
    if (m_path == QLatin1String("/"))
        return std::nullopt;
    return FolderItem(QFileInfo(m_path).path());
}

bool FolderItem::createAsFolder() const
{
    return QDir().mkpath(m_path);
}

bool FolderItem::createTextFile() const
{
    QFile file(m_path);
    // Truncate empties an existing file, and the QFile closes when it goes out of scope.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

std::optional<FolderItem> getFolderItem(const QString& path)
{
    // A relative path is refused, not resolved against the working directory.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    return FolderItem(path);
}

namespace SpecialFolder {

FolderItem home()
{
    if (!qEnvironmentVariableIsEmpty("HOME"))
        return FolderItem(QDir::homePath());
    // sysconf gives -1 when the system sets no limit; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An empty or relative home in the user database falls through to QDir::homePath().
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return FolderItem(QFile::decodeName(found->pw_dir));
    return FolderItem(QDir::homePath());
}

FolderItem applicationData()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return FolderItem(xdg);
    return home().child(QStringLiteral(".local/share"));
}

FolderItem desktop()
{
    // Qt finds the desktop through HOME, so without it only the home folder's own "Desktop" counts.
    const QString path = qEnvironmentVariableIsEmpty("HOME")
                             ? home().child(QStringLiteral("Desktop")).absolutePath()
                             : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return FolderItem(path);
    return home();
}

} // namespace SpecialFolder
