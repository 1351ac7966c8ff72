#include "platform/core/TextInputStream.h"

#include "platform/core/FolderItem.h"

bool TextInputStream::open(const FolderItem& file)
{
    close();
    m_readFailed = false;
    m_file.setFileName(file.absolutePath());
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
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
    while (true) {
        if (!m_file.getChar(&c)) {
            // Without this a caller reading until eof() would spin on a file it can no longer read.
            m_readFailed = !m_file.atEnd();
            break;
        }
        if (c == '\n')
            break;
        if (c == '\r') {
            char next;
            if (m_file.getChar(&next) && next != '\n')
                m_file.ungetChar(next);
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
