#pragma once

#include <QFile>
#include <QString>

class FolderItem;

// Reads a UTF-8 text file line by line. A line ends at LF, CRLF or a lone CR, so files from any
// system read the same; a leading byte-order mark is skipped.
class TextInputStream {
public:
    // Opens a regular file (through links); a pipe, a device or a folder is refused at once.
    bool open(const FolderItem& file);
    // The next line without its line end; an empty text once the file is used up.
    QString readLine();
    // True once no line remains ("a\n" gives one line, "a\n\n" two, an empty file none) or once
    // reading has failed; errorString() then tells why.
    bool eof() const;
    void close();
    QString errorString() const { return m_openError.isEmpty() ? m_file.errorString() : m_openError; }

private:
    QFile m_file;
    bool m_readFailed = false;
    QString m_openError;
};
