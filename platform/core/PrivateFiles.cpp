#include "platform/core/PrivateFiles.h"

#include "platform/core/FolderItem.h"
#include "platform/core/UserDatabase.h"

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

// How a folder that its group may change lets others replace what it holds: the group holds an
// account other than the user and root, or cannot be looked up. Empty when it holds none (a private
// group of the user's own, root's group). Looked up only for such a folder, which few ways hold.
QString groupMayReplaceIn(gid_t gid, uid_t user)
{
    const std::optional<AccountGroup> group = UserDatabase::current().group(gid);
    if (!group)
        return QStringLiteral("a folder that the group %1 may change, which cannot be looked up").arg(gid);
    const bool others = std::any_of(group->accounts.begin(), group->accounts.end(),
                                    [user](uid_t account) { return account != user && account != 0; });
    if (!others)
        return {};
    return QStringLiteral("a folder that the group %1 may change, which holds another account")
        .arg(group->name);
}

// Whether a folder of the user's own, not a link, stands there: one that another copy made a moment
// ago is taken, and not what another account made there meanwhile (in /tmp, say).
bool isOwnFolder(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Whether another account could replace what this folder holds, and how: the folder is another
// account's, or every account may change it, or its group may and holds another account, and no
// sticky bit keeps each to its own entries. Root's folders, such as /home or /tmp, are fine: root
// could replace anything anyway. Empty when none holds.
QString othersMayReplaceIn(const struct stat& folder, uid_t user)
{
    if (folder.st_uid != user && folder.st_uid != 0)
        return QStringLiteral("a folder of another account");
    if (folder.st_mode & S_ISVTX)
        return {};
    if (folder.st_mode & S_IWOTH)
        return QStringLiteral("a folder that every account may change");
    if (folder.st_mode & S_IWGRP)
        return groupMayReplaceIn(folder.st_gid, user);
    return {};
}

enum class Judging { Off, On };

// A path followed from the root as the system follows it, one name at a time.
struct Way {
    // Where the entry is, or where making it would put it: every link resolved, a link to nothing
    // standing for what it names. Empty when the path leads nowhere (a loop, a folder that cannot
    // be searched).
    QByteArray place;
    // When judged: the first folder on the way that another account could replace what it holds
    // in, or the first link on it of another account's, named, and why; empty when there is none.
    QString problem;
    // When judged: whether the way passed only because the folder to be tightened counted as
    // private already.
    bool untilTightened = false;
};

// Follows the path, judging each folder a name is looked up in: every folder from the root down to
// the entry's own, the one each link is in, and, for an entry still to be made, down to the first
// folder that exists on the way. Whoever may change any of them could swap what lies below for
// their own, and the owner of a link could lead it elsewhere. Judging stops at the first that
// fails; the walk goes on to the place. A folder of the user's own at `tightening`, about to be
// made private, counts as private already. One lstat a name, and a readlink a link.
Way follow(const QByteArray& path, Judging judging, const QByteArray& tightening = {})
{
    struct stat root {};
    if (::stat("/", &root) != 0)
        return {};
    Way way{"/", {}, false};
    QByteArray& place = way.place;
    const auto nowhere = [&way] { return Way{{}, way.problem, way.untilTightened}; };
    struct stat folder = root;
    // The names still to look up, the next one last.
    QByteArrayList ahead = path.split('/');
    std::reverse(ahead.begin(), ahead.end());
    int links = 0;
    bool linked = false;
    const uid_t user = ::geteuid();
    const auto judgingOn = [&] { return judging == Judging::On && way.problem.isEmpty(); };
    while (!ahead.isEmpty()) {
        const QByteArray name = ahead.takeLast();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            place = folderOf(place);
            if (::stat(place.constData(), &folder) != 0)
                return nowhere();
            continue;
        }
        if (!S_ISDIR(folder.st_mode))
            return nowhere();
        if (judgingOn()) {
            QString others = othersMayReplaceIn(folder, user);
            if (!others.isEmpty() && place == tightening && folder.st_uid == user) {
                way.untilTightened = true;
                others.clear();
            }
            if (!others.isEmpty())
                way.problem = (linked ? QStringLiteral("it is a link into ") : QStringLiteral("it is in ")) +
                              QFile::decodeName(place) + QStringLiteral(", ") + others;
        }
        const QByteArray next = (place == "/" ? QByteArray() : place) + '/' + name;
        struct stat entry {};
        if (::lstat(next.constData(), &entry) != 0) {
            if (errno != ENOENT)
                return nowhere();
            // Nothing is there yet: the rest would be made as it is named.
            place = next;
            while (!ahead.isEmpty()) {
                const QByteArray rest = ahead.takeLast();
                if (!rest.isEmpty() && rest != ".")
                    place += '/' + rest;
            }
            return way;
        }
        if (S_ISLNK(entry.st_mode)) {
            if (judgingOn() && entry.st_uid != user && entry.st_uid != 0)
                way.problem = QStringLiteral("it is reached through ") + QFile::decodeName(next) +
                              QStringLiteral(", a link of another account");
            char target[PATH_MAX];
            const ssize_t length = ::readlink(next.constData(), target, sizeof target);
            if (++links > MostLinks || length <= 0 || length >= ssize_t(sizeof target))
                return nowhere();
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
    return way;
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
            return isOwnFolder(path);
        const std::optional<FolderItem> parent = folder.parent();
        if (error != ENOENT || !parent || !createFolder(*parent))
            return false;
        if (::mkdir(path.constData(), FolderMode) != 0)
            return errno == EEXIST && isOwnFolder(path);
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
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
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

Judgement judge(const FolderItem& item, const std::optional<FolderItem>& tightening)
{
    const Way way =
        follow(nativePath(item), Judging::On, tightening ? nativePath(*tightening) : QByteArray());
    Judgement judged{QFile::decodeName(way.place), way.problem, way.untilTightened};
    struct stat info {};
    if (way.place.isEmpty() || ::stat(way.place.constData(), &info) != 0)
        return judged;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        judged.problem.clear();
    else if (judged.problem.isEmpty() && info.st_uid != ::geteuid())
        judged.problem = QStringLiteral("it belongs to another account");
    return judged;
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
