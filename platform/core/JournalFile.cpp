#include "platform/core/JournalFile.h"

#include "platform/core/FolderItem.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
constexpr char temporarySuffix[] = ".XXXXXX";
// mkostemp puts as many letters and digits in the place of the X's.
constexpr int temporaryLetters = sizeof temporarySuffix - 2;

// Whether the name is one mkostemp makes for the file: its name, a dot, then exactly that many ASCII
// letters or digits. Matched by hand: a regular expression would keep its library in memory for the
// whole run.
bool isTemporaryName(QStringView name, QStringView file)
{
    if (name.size() != file.size() + 1 + temporaryLetters || !name.startsWith(file) ||
        name.at(file.size()) != QLatin1Char('.'))
        return false;
    return std::all_of(name.end() - temporaryLetters, name.end(),
                       [](QChar c) { return c.unicode() < 128 && std::isalnum(c.unicode()); });
}
} // namespace

JournalFile::~JournalFile()
{
    close();
}

bool JournalFile::create(const FolderItem& file, const QByteArray& text)
{
    close();
    m_path.clear();
    m_size = 0;
    m_error.clear();
    const QByteArray path = QFile::encodeName(file.absolutePath());
    // mkostemp makes the file 0600 whatever the umask, under a name nobody else can have taken.
    QByteArray temporary = path + temporarySuffix;
    m_descriptor = ::mkostemp(temporary.data(), O_APPEND | O_CLOEXEC);
    if (m_descriptor < 0)
        return failed();
    const auto drop = [&] {
        const bool result = failed();
        close();
        ::unlink(temporary.constData());
        m_size = 0;
        return result;
    };
    if (!writeAll(text) || ::rename(temporary.constData(), path.constData()) != 0)
        return drop();
    m_path = file.absolutePath();
    return true;
}

bool JournalFile::append(const QByteArray& bytes)
{
    if (m_descriptor < 0) {
        m_error = QStringLiteral("the file is not open");
        return false;
    }
    return writeAll(bytes);
}

bool JournalFile::writeAll(const QByteArray& bytes)
{
    // A short write gives no reason: writing on until a write fails gets the system's error, or the
    // rest of the bytes in, should room have come meanwhile.
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t written = ::write(m_descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return failed();
        done += written;
        m_size += written;
    }
    return true;
}

bool JournalFile::truncate(qint64 size)
{
    if (m_descriptor < 0 || ::ftruncate(m_descriptor, off_t(size)) != 0)
        return failed();
    m_size = size;
    return true;
}

bool JournalFile::remove()
{
    if (m_path.isEmpty())
        return true;
    struct stat ours {};
    const bool known = m_descriptor >= 0 && ::fstat(m_descriptor, &ours) == 0;
    close();
    const QByteArray path = QFile::encodeName(m_path);
    struct stat there {};
    if (::lstat(path.constData(), &there) != 0)
        return errno == ENOENT || failed();
    // Another file in its place (a later one of the same name) is none of this one's business.
    if (known && (there.st_dev != ours.st_dev || there.st_ino != ours.st_ino))
        return true;
    if (::unlink(path.constData()) != 0)
        return failed();
    m_path.clear();
    return true;
}

void JournalFile::removeHalfMade(const FolderItem& file)
{
    const std::optional<FolderItem> folder = file.parent();
    if (!folder)
        return;
    const QDir dir(folder->absolutePath());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat found {};
        // Looked at once more right before it goes, the entry itself rather than what a link there
        // leads to. One that cannot go now (a read-only file system) is tried again at the next start.
        if (isTemporaryName(name, file.name()) && ::lstat(path.constData(), &found) == 0 &&
            S_ISREG(found.st_mode) && found.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

bool JournalFile::failed()
{
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void JournalFile::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}
