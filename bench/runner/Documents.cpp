/*
 * Writes made-up documents into a temporary folder that lives as long as the object. m_made
 * numbers each document's subfolder and each message, so repeated calls with the same file name
 * never overwrite one another. The content comes from fixed seeds, so equal sizes give equal bytes
 * in every run. preparedMessage has a Python script turn a document into the message a send makes
 * of it.
 */
#include "Documents.h"

#include "../common/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace {

// RTF text with words from a fixed seed: the same document in every run.
QByteArray rtfText(qint64 bytes)
{
    // Words are drawn from this list until the text is within 2 bytes of the target; roughly one
    // word in 12 ends a paragraph.
    static const char* const words[] = {"quarterly", "figures", "the",    "sales", "rose",
                                        "in",        "every",   "region", "and",   "costs",
                                        "fell",      "against", "plan",   "report"};
    QRandomGenerator random(11);
    QByteArray text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 ";
    while (text.size() < bytes - 2) {
        text += words[random.bounded(int(std::size(words)))];
        text += random.bounded(12) == 0 ? "\\par\n" : " ";
    }
    // Cuts to 2 bytes short and adds "}\n", which closes the group opened by the header: 1000
    // bytes asked give 998 plus 2.
    text.truncate(bytes - 2);
    return text + "}\n";
}

QByteArray noise(qint64 bytes)
{
    QRandomGenerator random(17);
    QByteArray data(bytes, '\0');
    // fillRange writes 32-bit values, so it is given a count of bytes / 4.
    random.fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return data;
}

bool write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

QString Documents::rtf(qint64 bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("%1/Quarterly report.rtf").arg(++m_made));
    QDir().mkpath(QFileInfo(path).path());
    return write(path, rtfText(bytes)) ? path : QString();
}

QString Documents::rtfd(qint64 bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("%1/Quarterly report.rtfd").arg(++m_made));
    // One fifth text, the rest picture: 5000000 bytes give 1000000 of text and 4000000 of picture.
    const qint64 textBytes = bytes / 5;
    QDir().mkpath(path + QStringLiteral("/Pictures"));
    const bool written = write(path + QStringLiteral("/TXT.rtf"), rtfText(textBytes)) &&
                         write(path + QStringLiteral("/Pictures/scan.jpg"), noise(bytes - textBytes));
    return written ? path : QString();
}

QString Documents::preparedMessage(const QString& document)
{
    const QString message = m_dir.filePath(QStringLiteral("message-%1.eml").arg(++m_made));
    const int status =
        QProcess::execute(QStringLiteral(BENCH_SOURCE_DIR "/floors/prepare_message.py"),
                          {document, ProgramFiles::senderName, ProgramFiles::senderAddress, message});
    // QProcess::execute returns the script's exit code, or a negative value when it could not be
    // started or crashed; anything but 0 gives an empty path.
    return status == 0 ? message : QString();
}
