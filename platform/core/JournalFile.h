#pragma once

#include <QByteArray>
#include <QString>

class FolderItem;

// A file put in its place whole, then added to a few bytes at a time through the descriptor that
// wrote it, so that no reopening by name can fail or reach another file. Private to the user (0600).
class JournalFile {
public:
    JournalFile() = default;
    // Closes the file; it stays where it is.
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Writes `text` to a new file beside `file`, then puts it in the place of whatever stands at that
    // path (a link there is replaced, not followed). False, with errorString(), when it could not;
    // nothing of it is left then.
    bool create(const FolderItem& file, const QByteArray& text);
    // Adds the bytes at the end, in one write unless the disk takes only part of them. False, with
    // errorString(), when not all of them reached the file, which then ends where writing stopped.
    bool append(const QByteArray& bytes);
    // Cuts the file back to its first `size` bytes, which needs no room on the disk.
    bool truncate(qint64 size);
    // The bytes written so far.
    qint64 size() const { return m_size; }
    bool isOpen() const { return m_descriptor >= 0; }
    // Closes the file and takes it from its place, unless something else has taken that place since;
    // nothing when create() failed. False, with errorString(), when it could not be removed.
    bool remove();
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Removes what a create() of `file` that was cut short (a kill) left beside it: regular files of
    // this user's under a name of exactly the shape of its temporary files. Links and everything else
    // stay.
    static void removeHalfMade(const FolderItem& file);

private:
    // Writes all the bytes at the end, counting them in size().
    bool writeAll(const QByteArray& bytes);
    bool failed();
    void close();

    int m_descriptor = -1;
    QString m_path;
    qint64 m_size = 0;
    QString m_error;
};
