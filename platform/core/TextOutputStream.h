#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <functional>

class FolderItem;

// Writes a UTF-8 text file with "\n" line ends, all or nothing: the lines go to a temporary file
// beside the target, and only close() puts it in the target's place. Until then, and whenever
// writing fails, the target keeps its old content whole.
class TextOutputStream {
public:
    enum class Access {
        Kept, // as the file had it; a new file gets what the umask leaves
        // Open to its owner alone: a new file readable and writable, a replaced one with the owner's
        // bits it had.
        Private,
    };

    // False when the file cannot be written at all (for example its folder is missing), and when a
    // pipe, a device or a folder stands at its path, which is left as it is. A link to a file of the
    // user's own, or to nothing, in a folder of the user's own is written through, and stays a link;
    // any other link is left as it is.
    bool create(const FolderItem& file, Access access = Access::Kept);
    void writeLine(const QString& line);
    // Replaces the target; false, with errorString(), when any write or the replacement failed.
    // `replacing` is called once every line is written, just before the target is replaced: from then
    // on the target may hold the new text.
    bool close(const std::function<void()>& replacing = {});
    // Drops what was written; a stream destroyed without close() does the same.
    void cancel();
    QString errorString() const { return m_error; }

private:
    QSaveFile m_file;
    QByteArray m_pending;
    QString m_error;
};
