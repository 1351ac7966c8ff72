#include "platform/core/LockedTemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A folder itself, never a link to one, opened for its lock; not inherited by the programs started
// meanwhile, which would keep a folder alive after its process has gone.
int openFolder(const QByteArray& path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool lockNow(int descriptor)
{
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

LockedTemporaryFolder::LockedTemporaryFolder(const QString& parent, const QString& prefix)
{
    // Another process clearing abandoned folders may lock a new folder before its maker does, and
    // removes it; the maker then makes another.
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts && m_descriptor < 0; ++attempt) {
        QByteArray name = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
        if (!::mkdtemp(name.data())) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const int descriptor = openFolder(name);
        struct stat info {};
        // A folder removed meanwhile has no links left.
        if (descriptor >= 0 && lockNow(descriptor) && ::fstat(descriptor, &info) == 0 && info.st_nlink > 0) {
            m_descriptor = descriptor;
            m_path = QFile::decodeName(name);
        } else if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    if (m_descriptor < 0)
        m_error = QStringLiteral("each new folder was removed by another process at once");
}

LockedTemporaryFolder::~LockedTemporaryFolder()
{
    if (m_descriptor < 0)
        return;
    // Removed before the lock goes, so that no one takes a folder half removed for abandoned.
    QDir(m_path).removeRecursively();
    ::close(m_descriptor);
}

int LockedTemporaryFolder::removeAbandoned(const QString& parent, const QString& prefix)
{
    int removed = 0;
    const QDir folder(parent);
    // Matched by hand: a name filter would have Qt compile a regular expression, whose library then
    // stays in memory for the whole run.
    const QStringList names =
        folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QString path = folder.filePath(name);
        const int descriptor = openFolder(QFile::encodeName(path));
        if (descriptor < 0)
            continue;
        // removeRecursively() removes a link found inside rather than what it points to.
        if (lockNow(descriptor) && QDir(path).removeRecursively())
            ++removed;
        ::close(descriptor);
    }
    return removed;
}
