/*
 * Chooses the runtime folder's path and makes the folder: created 0700 when missing, then used
 * only if it is a folder of the user's own and not a link, with its mode tightened when the group
 * or others hold bits.
 */
#include "platform/core/PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

QString PrivateRuntimeFolder::path(const QString& programName, const FolderItem& ownFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An empty or relative variable falls back to the folder inside `ownFolder`.
    return QDir::isAbsolutePath(runtime) ? runtime + QLatin1Char('/') + programName
                                         : ownFolder.child(QStringLiteral(".runtime")).absolutePath();
}

bool PrivateRuntimeFolder::make(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat rather than stat, so a link here fails even when it leads to a folder of the user's
    // own.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
}
