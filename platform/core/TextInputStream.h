#pragma once

#include <QFile>
#include <QString>

#include <limits>

class FolderItem;

// Reads a UTF-8 text file line by line. A line ends at LF, CRLF or a lone CR, so files from any
// system read the same; a leading byte-order mark is skipped.
class TextInputStream {
public:
    // Opens a regular file (through links); a pipe, a device or a folder is refused at once, and so is
    // a file of more than `mostBytes` bytes. Reading stops there too, as a failure, should the file
    // have grown since.
    bool open(const FolderItem& file, qint64 mostBytes = std::numeric_limits<qint64>::max());
    // Whether the last open() failed because there is no file: nothing stands at the path, or a link
    // there leads to nothing. A link loop, or a chain of links past the system's limit, is a failure
    // of its own.
    bool missing() const { return m_missing; }
    // The next line without its line end; an empty text once the file is used up.
    QString readLine();
    // True once no line remains ("a\n" gives one line, "a\n\n" two, an empty file none) or once
    // reading has failed; errorString() then tells why.
    bool eof() const;
    bool failed() const { return m_readFailed; }
    // Whether the line readLine() gave last ended with a line end, rather than with the file.
    bool lineEnded() const { return m_lineEnded; }
    void close();
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    QFile m_file;
    bool m_readFailed = false;
    bool m_lineEnded = false;
    bool m_missing = false;
    qint64 m_mostBytes = 0;
    QString m_error;
};
