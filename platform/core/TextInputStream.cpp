#include "platform/core/TextInputStream.h"

#include "platform/core/FolderItem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString tooLarge(qint64 mostBytes)
{
    return QStringLiteral("it holds more than %1 bytes").arg(mostBytes);
}

} // namespace

bool TextInputStream::open(const FolderItem& file, qint64 mostBytes)
{
    close();
    m_readFailed = false;
    m_missing = false;
    m_error.clear();
    // A pipe would hold the caller up until something wrote to it, and a device such as /dev/zero
    // never ends: only a regular file is read, and nothing waits to find out what the path is.
    const int descriptor = ::open(QFile::encodeName(file.absolutePath()).constData(),
                                  O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        m_missing = errno == ENOENT;
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_error = QStringLiteral("it is not a regular file");
        ::close(descriptor);
        return false;
    }
    // A huge file, sparse perhaps, would take the memory and the time of every start.
    if (info.st_size > mostBytes) {
        m_error = tooLarge(mostBytes);
        ::close(descriptor);
        return false;
    }
    m_mostBytes = mostBytes;
    if (!m_file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        m_error = m_file.errorString();
        ::close(descriptor);
        return false;
    }
    if (m_file.peek(3) == "\xEF\xBB\xBF")
        m_file.skip(3);
    return true;
}

QString TextInputStream::readLine()
{
    if (eof())
        return {};
    // CR and LF never occur inside a multi-byte UTF-8 sequence, so splitting bytes is safe.
    QByteArray line;
    char c;
    m_lineEnded = false;
    while (true) {
        if (m_file.pos() >= m_mostBytes && !m_file.atEnd()) {
            m_readFailed = true;
            m_error = tooLarge(m_mostBytes);
            break;
        }
        if (!m_file.getChar(&c)) {
            // Without this a caller reading until eof() would spin on a file it can no longer read.
            m_readFailed = !m_file.atEnd();
            break;
        }
        if (c == '\n') {
            m_lineEnded = true;
            break;
        }
        if (c == '\r') {
            char next;
            if (m_file.getChar(&next) && next != '\n')
                m_file.ungetChar(next);
            m_lineEnded = true;
            break;
        }
        line.append(c);
    }
    return QString::fromUtf8(line);
}

bool TextInputStream::eof() const
{
    return !m_file.isOpen() || m_readFailed || m_file.atEnd();
}

void TextInputStream::close()
{
    m_file.close();
}
