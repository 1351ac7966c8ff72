#include "platform/core/PrivateFiles.h"

#include "platform/core/FolderItem.h"

#include <QFile>
#include <QtDebug>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t FileMode = 0600;
constexpr mode_t OwnerBits = 0700;
// Links followed by hand, past which a path counts as leading nowhere (as the system's own limit).
constexpr int MostLinks = 40;

QByteArray nativePath(const FolderItem& item)
{
    return QFile::encodeName(item.absolutePath());
}

void warn(const FolderItem& item, const char* problem)
{
    qWarning().noquote() << QStringLiteral("%1 stays open to other users: %2")
                                .arg(item.absolutePath(), QString::fromUtf8(problem));
}

// Takes the result of a mode change of the user's own entry. A file system that keeps modes of its
// own refuses each change, yet the entry is as usable as elsewhere: that counts as done, with one
// warning a run.
bool modeChanged(int result, const FolderItem& item)
{
    if (result == 0)
        return true;
    const int error = errno;
    if (error != EPERM && error != ENOTSUP && error != EROFS)
        return false;
    static std::atomic_bool warned = false;
    if (!warned.exchange(true)) {
        qWarning().noquote() << QStringLiteral("The file system does not change the permissions of %1 (%2); "
                                               "what it holds may be open to other users.")
                                    .arg(item.absolutePath(), QString::fromLocal8Bit(std::strerror(error)));
    }
    errno = error;
    return true;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Where the entry is, or where making it would put it: the path with every link resolved as far as
// it exists. Empty when it leads nowhere (a loop, or a folder that cannot be searched).
QByteArray resolvedPlace(const QByteArray& path, int links = 0)
{
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved))
        return resolved;
    if (errno != ENOENT || links > MostLinks || path == "/")
        return {};
    // A link to nothing: what it names is where the entry would be made.
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    if (length > 0 && length < ssize_t(sizeof target)) {
        const QByteArray named(target, length);
        return resolvedPlace(named.startsWith('/') ? named : folderOf(path) + '/' + named, links + 1);
    }
    const QByteArray folder = resolvedPlace(folderOf(path), links);
    if (folder.isEmpty())
        return {};
    return (folder == "/" ? QByteArray() : folder) + path.mid(path.lastIndexOf('/'));
}

// Whether another account could replace what this folder holds, and how: the folder is another
// account's, or every account may change it and no sticky bit keeps each to its own entries. Root's
// folders, such as /home or /tmp, are fine: root could replace anything anyway. Empty when neither.
QString othersMayReplaceIn(const struct stat& folder)
{
    if (folder.st_uid != ::geteuid() && folder.st_uid != 0)
        return QStringLiteral("a folder of another account");
    if (S_ISDIR(folder.st_mode) && (folder.st_mode & S_IWOTH) && !(folder.st_mode & S_ISVTX))
        return QStringLiteral("a folder that every account may change");
    return {};
}

// Why a file saved through a link may not go to this place, the link resolved; empty when it may:
// only the user's own file, or none yet, in a folder others may not replace it in.
QString linkedPlaceProblem(const QByteArray& place)
{
    if (place.isEmpty())
        return QStringLiteral("it is a link that leads nowhere");
    struct stat info {};
    if (::stat(place.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return QStringLiteral("it is a link to something that is not a regular file");
        if (info.st_uid != ::geteuid())
            return QStringLiteral("it is a link to a file of another account");
    } else if (errno != ENOENT) {
        return QStringLiteral("it is a link that leads nowhere");
    }
    if (::stat(folderOf(place).constData(), &info) != 0)
        return QStringLiteral("it is a link into a folder that is missing");
    const QString others = othersMayReplaceIn(info);
    return others.isEmpty() ? QString() : QStringLiteral("it is a link into ") + others;
}

} // namespace

namespace PrivateFiles {

bool createFolder(const FolderItem& folder)
{
    const QByteArray path = nativePath(folder);
    if (::mkdir(path.constData(), FolderMode) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return folder.isFolder();
        const std::optional<FolderItem> parent = folder.parent();
        if (error != ENOENT || !parent || !createFolder(*parent))
            return false;
        if (::mkdir(path.constData(), FolderMode) != 0)
            return errno == EEXIST && folder.isFolder();
    }
    // The umask may have taken bits the user needs.
    return modeChanged(::chmod(path.constData(), FolderMode), folder);
}

bool createFile(const FolderItem& file)
{
    // Opening a pipe to write waits for a reader, and a terminal would become this process's own.
    const int descriptor =
        ::open(nativePath(file).constData(),
               O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, FileMode);
    if (descriptor < 0)
        return false;
    struct stat info {};
    const bool made = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
                      info.st_uid == ::geteuid() && ::ftruncate(descriptor, 0) == 0 &&
                      setMode(descriptor, file, FileMode);
    ::close(descriptor);
    return made;
}

bool restrict(const FolderItem& item)
{
    const QByteArray path = nativePath(item);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    // What a link leads to is never changed through it; one that leads to a private entry is fine.
    const bool link = S_ISLNK(info.st_mode);
    if (link && ::stat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if ((info.st_mode & 077) == 0)
        return true;
    // A pipe or a device is no place for data, and is refused where it is opened.
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        return false;
    if (link) {
        warn(item, "it is a link");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        warn(item, "it belongs to another user");
        return false;
    }
    if (!modeChanged(::chmod(path.constData(), info.st_mode & OwnerBits), item)) {
        warn(item, std::strerror(errno));
        return false;
    }
    return true;
}

void restrictFolder(const FolderItem& folder)
{
    const QByteArray path = nativePath(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return;
    restrict(folder);
    DIR* entries = ::opendir(path.constData());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." ||
            ::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if ((S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) && info.st_uid == ::geteuid())
            restrict(folder.child(QFile::decodeName(name)));
    }
    ::closedir(entries);
}

bool setMode(int descriptor, const FolderItem& file, mode_t mode)
{
    return modeChanged(::fchmod(descriptor, mode), file);
}

QString foreignOwnership(const FolderItem& item)
{
    const QByteArray path = nativePath(item);
    struct stat info {};
    if (::stat(path.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
            return {};
        if (info.st_uid != ::geteuid())
            return QStringLiteral("it belongs to another account");
    }
    const QByteArray place = resolvedPlace(path);
    if (place.isEmpty())
        return {};
    // Whoever may change the folder it is in, or the first one there is on the way to it (the rest
    // this program would make), can replace it.
    QByteArray holder = folderOf(place);
    while (::stat(holder.constData(), &info) != 0 && holder != "/")
        holder = folderOf(holder);
    const QString others = othersMayReplaceIn(info);
    if (others.isEmpty())
        return {};
    return (place == path ? QStringLiteral("it is in ") : QStringLiteral("it is a link into ")) + others;
}

QString placeOf(const FolderItem& item)
{
    return QFile::decodeName(resolvedPlace(nativePath(item)));
}

std::optional<QString> savingPlace(const FolderItem& file, QString& problem)
{
    problem.clear();
    const QByteArray path = nativePath(file);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return file.absolutePath();
    if (!S_ISLNK(info.st_mode)) {
        if (S_ISREG(info.st_mode))
            return file.absolutePath();
        problem = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    // Saving replaces what the link leads to, and puts a new file in its folder.
    const QByteArray place = resolvedPlace(path);
    problem = linkedPlaceProblem(place);
    if (!problem.isEmpty())
        return std::nullopt;
    return QFile::decodeName(place);
}

} // namespace PrivateFiles
