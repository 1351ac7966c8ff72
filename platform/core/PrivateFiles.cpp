#include "platform/core/PrivateFiles.h"

#include "platform/core/FolderItem.h"

#include <QFile>
#include <QtDebug>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t FileMode = 0600;

QByteArray nativePath(const FolderItem& item)
{
    return QFile::encodeName(item.absolutePath());
}

void warn(const FolderItem& item, const char* problem)
{
    qWarning().noquote() << QStringLiteral("%1 stays open to other users: %2")
                                .arg(item.absolutePath(), QString::fromUtf8(problem));
}

} // namespace

namespace PrivateFiles {

bool createFolder(const FolderItem& folder)
{
    if (const std::optional<FolderItem> parent = folder.parent(); parent && !parent->createAsFolder())
        return false;
    const QByteArray path = nativePath(folder);
    if (::mkdir(path.constData(), FolderMode) != 0)
        return errno == EEXIST && folder.isFolder();
    // The umask may have taken bits the user needs.
    return ::chmod(path.constData(), FolderMode) == 0;
}

bool createFile(const FolderItem& file)
{
    const int descriptor =
        ::open(nativePath(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, FileMode);
    if (descriptor < 0)
        return false;
    const bool made = ::fchmod(descriptor, FileMode) == 0;
    ::close(descriptor);
    return made;
}

bool restrict(const FolderItem& item)
{
    const QByteArray path = nativePath(item);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if ((info.st_mode & 077) == 0)
        return true;
    if (S_ISLNK(info.st_mode)) {
        warn(item, "it is a link");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        warn(item, "it belongs to another user");
        return false;
    }
    const mode_t mode = S_ISDIR(info.st_mode) ? FolderMode : (info.st_mode & 0700);
    if (::chmod(path.constData(), mode) != 0) {
        warn(item, std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace PrivateFiles
