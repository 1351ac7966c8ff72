#include "platform/core/PrivateFiles.h"

#include "platform/core/FolderItem.h"

#include <QByteArrayList>
#include <QFile>
#include <QtDebug>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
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

// Whether another account could replace what this folder holds, and how: the folder is another
// account's, or every account may change it and no sticky bit keeps each to its own entries. Root's
// folders, such as /home or /tmp, are fine: root could replace anything anyway. Empty when neither.
QString othersMayReplaceIn(const struct stat& folder, uid_t user)
{
    if (folder.st_uid != user && folder.st_uid != 0)
        return QStringLiteral("a folder of another account");
    if ((folder.st_mode & S_IWOTH) && !(folder.st_mode & S_ISVTX))
        return QStringLiteral("a folder that every account may change");
    return {};
}

enum class Judging { Off, On };

// A path followed from the root as the system follows it, one name at a time.
struct Way {
    // Where the entry is, or where making it would put it: every link resolved, a link to nothing
    // standing for what it names. Empty when the path leads nowhere (a loop, a folder that cannot
    // be searched), or when judging stopped.
    QByteArray place;
    // When judged: the first folder on the way that another account could replace what it holds
    // in, named, and why; empty when there is none.
    QString problem;
};

// Follows the path, judging each folder a name is looked up in: every folder from the root down to
// the entry's own, the one each link is in, and, for an entry still to be made, down to the first
// folder that exists on the way. Whoever may change any of them could swap what lies below for
// their own. One lstat a name, and a readlink a link.
Way follow(const QByteArray& path, Judging judging)
{
    struct stat root {};
    if (::stat("/", &root) != 0)
        return {};
    QByteArray place = "/";
    struct stat folder = root;
    // The names still to look up, the next one last.
    QByteArrayList ahead = path.split('/');
    std::reverse(ahead.begin(), ahead.end());
    int links = 0;
    bool linked = false;
    const uid_t user = ::geteuid();
    while (!ahead.isEmpty()) {
        const QByteArray name = ahead.takeLast();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            place = folderOf(place);
            if (::stat(place.constData(), &folder) != 0)
                return {};
            continue;
        }
        if (!S_ISDIR(folder.st_mode))
            return {};
        if (judging == Judging::On) {
            const QString others = othersMayReplaceIn(folder, user);
            if (!others.isEmpty())
                return {{},
                        (linked ? QStringLiteral("it is a link into ") : QStringLiteral("it is in ")) +
                            QFile::decodeName(place) + QStringLiteral(", ") + others};
        }
        const QByteArray next = (place == "/" ? QByteArray() : place) + '/' + name;
        struct stat entry {};
        if (::lstat(next.constData(), &entry) != 0) {
            if (errno != ENOENT)
                return {};
            // Nothing is there yet: the rest would be made as it is named.
            place = next;
            while (!ahead.isEmpty()) {
                const QByteArray rest = ahead.takeLast();
                if (!rest.isEmpty() && rest != ".")
                    place += '/' + rest;
            }
            return {place, {}};
        }
        if (S_ISLNK(entry.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlink(next.constData(), target, sizeof target);
            if (++links > MostLinks || length <= 0 || length >= ssize_t(sizeof target))
                return {};
            const QByteArray named(target, length);
            QByteArrayList names = named.split('/');
            std::reverse(names.begin(), names.end());
            ahead += names;
            if (named.startsWith('/')) {
                place = "/";
                folder = root;
            }
            linked = true;
            continue;
        }
        place = next;
        folder = entry;
    }
    return {place, {}};
}

// Why a file saved through a link may not go where the link leads; empty when it may: only the
// user's own file, or none yet, on a way where no folder fails the rule.
QString linkedPlaceProblem(const Way& way)
{
    if (!way.problem.isEmpty())
        return way.problem;
    if (way.place.isEmpty())
        return QStringLiteral("it is a link that leads nowhere");
    struct stat info {};
    if (::stat(way.place.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return QStringLiteral("it is a link to something that is not a regular file");
        if (info.st_uid != ::geteuid())
            return QStringLiteral("it is a link to a file of another account");
    } else if (errno != ENOENT) {
        return QStringLiteral("it is a link that leads nowhere");
    }
    if (::stat(folderOf(way.place).constData(), &info) != 0)
        return QStringLiteral("it is a link into a folder that is missing");
    return {};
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
    struct stat info {};
    // The user's own link stands for the folder it leads to, where the user chose to keep it, unless
    // another account could have led it elsewhere: then nothing is changed through it.
    const bool ownLink = ::lstat(nativePath(folder).constData(), &info) == 0 && S_ISLNK(info.st_mode) &&
                         info.st_uid == ::geteuid();
    const QByteArray path = ownLink ? follow(nativePath(folder), Judging::On).place : nativePath(folder);
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return;
    const FolderItem place(QFile::decodeName(path));
    restrict(place);
    DIR* entries = ::opendir(path.constData());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." ||
            ::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if ((S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) && info.st_uid == ::geteuid())
            restrict(place.child(QFile::decodeName(name)));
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
    const bool exists = ::stat(path.constData(), &info) == 0;
    if (exists && !S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        return {};
    const QString problem = follow(path, Judging::On).problem;
    if (!problem.isEmpty())
        return problem;
    if (exists && info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another account");
    return {};
}

QString placeOf(const FolderItem& item)
{
    return QFile::decodeName(follow(nativePath(item), Judging::Off).place);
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
    const Way way = follow(path, Judging::On);
    problem = linkedPlaceProblem(way);
    if (!problem.isEmpty())
        return std::nullopt;
    return QFile::decodeName(way.place);
}

} // namespace PrivateFiles
