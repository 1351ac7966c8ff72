#include "platform/core/TextOutputStream.h"

#include "platform/core/FolderItem.h"
#include "platform/core/PrivateFiles.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

bool TextOutputStream::create(const FolderItem& file, Access access)
{
    cancel();
    m_error.clear();
    // Saving puts a new file in the place of what stands at the path, or of what a link there leads
    // to: a device or another account's file stays as it is.
    const std::optional<QString> place = PrivateFiles::savingPlace(file, m_error);
    if (!place)
        return false;
    struct stat found {};
    const bool exists = ::stat(QFile::encodeName(*place).constData(), &found) == 0;
    // The resolved path, so that the link stays a link and the file behind it is replaced.
    m_file.setFileName(*place);
    // Unbuffered, because QSaveFile::commit() ignores a failure of its own final flush and would put
    // a cut-off file in place; close() writes everything itself and sees every failure.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return false;
    }
    // Set on the temporary file, which takes the target's place with them.
    if (access == Access::Private &&
        !PrivateFiles::setMode(m_file.handle(), file, exists ? found.st_mode & 0700 : 0600)) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        cancel();
        m_error = error;
        return false;
    }
    return true;
}

void TextOutputStream::writeLine(const QString& line)
{
    if (m_file.isOpen())
        m_pending.append(line.toUtf8()).append('\n');
}

bool TextOutputStream::close(const std::function<void()>& replacing)
{
    if (!m_file.isOpen())
        return false;
    // A short write gives no reason; writing on until a write fails gets the system's error.
    qint64 done = 0;
    while (done < m_pending.size()) {
        const qint64 written = m_file.write(m_pending.constData() + done, m_pending.size() - done);
        if (written <= 0) {
            // Taken now: committing clears the device's error text.
            const QString error = m_file.errorString();
            cancel();
            m_error = error;
            return false;
        }
        done += written;
    }
    m_pending.clear();
    if (replacing)
        replacing();
    if (m_file.commit())
        return true;
    m_error = m_file.errorString();
    return false;
}

void TextOutputStream::cancel()
{
    m_pending.clear();
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();
    }
}
