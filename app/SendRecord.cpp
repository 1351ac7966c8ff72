#include "app/SendRecord.h"

#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"

#include <QSet>
#include <QtDebug>

#include <sys/stat.h>

namespace {
const QString recordName = QStringLiteral("Sending.txt");
const QString documentKey = QStringLiteral("document");
const QString recipientKey = QStringLiteral("to");
const QString sendingKey = QStringLiteral("sending");
const QString failedKey = QStringLiteral("failed");
constexpr QChar separator = QLatin1Char('\t');
// Far past the record of any list a user keeps (50,000 recipients take about 3 MB), and small enough
// that an odd file cannot hold up a start.
constexpr qint64 largestRecord = 32 * 1024 * 1024;

// One value per line: a line break, a tab or any other control character becomes a space. The record
// only names things for the user, who sees them so anyway.
QString field(const QString& key, const QString& value)
{
    QString line = value;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return key + separator + line;
}

SendCutShort unreadable(const QString& path, const QString& why)
{
    SendCutShort cutShort;
    cutShort.recordPath = path;
    cutShort.unreadable = why;
    return cutShort;
}

SendCutShort read(const FolderItem& record, qint64 size)
{
    const QString path = record.absolutePath();
    TextInputStream stream;
    if (!stream.open(record, largestRecord))
        return unreadable(path,
                          size > largestRecord ? QStringLiteral("it is too large") : stream.errorString());
    QString document;
    QStringList recipients;
    qsizetype inFlight = -1;
    QSet<qsizetype> failed;
    bool first = true;
    while (!stream.eof()) {
        const QString line = stream.readLine();
        // Past the bound, should the file have grown since its size was taken.
        if (stream.failed())
            return unreadable(path, stream.errorString());
        const qsizetype tab = line.indexOf(separator);
        const QString key = line.left(tab);
        const QString value = tab < 0 ? QString() : line.mid(tab + 1);
        bool isNumber = false;
        const qsizetype index = value.toLongLong(&isNumber);
        const bool isIndex = isNumber && index >= 0 && index < recipients.size();
        if (tab < 0 || first != (key == documentKey))
            return unreadable(path, QStringLiteral("it is damaged"));
        first = false;
        if (key == documentKey)
            document = value;
        else if (key == recipientKey)
            recipients << value;
        else if (key == sendingKey && isIndex && index > inFlight)
            inFlight = index;
        else if (key == failedKey && isIndex && index <= inFlight)
            failed.insert(index);
        else
            return unreadable(path, QStringLiteral("it is damaged"));
    }
    if (first)
        return unreadable(path, size == 0 ? QStringLiteral("it is empty") : stream.errorString());

    SendCutShort cutShort;
    cutShort.recordPath = path;
    cutShort.document = document;
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        if (i == inFlight && !failed.contains(i))
            cutShort.mayHaveGone = recipients.at(i);
        else if (i > inFlight || failed.contains(i))
            cutShort.notSent << recipients.at(i);
    }
    return cutShort;
}
} // namespace

SendRecord::SendRecord(const FolderItem& supportFolder, const QString& document,
                       const QStringList& recipients)
{
    const FolderItem record = supportFolder.child(recordName);
    TextOutputStream stream;
    if (stream.create(record, TextOutputStream::Access::Private)) {
        stream.writeLine(field(documentKey, document));
        for (const QString& recipient : recipients)
            stream.writeLine(field(recipientKey, recipient));
        if (stream.close()) {
            m_file.setFileName(record.absolutePath());
            // Unbuffered: each line is out of the program as soon as it is written, should it be killed.
            if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                return;
        }
    }
    qWarning().noquote() << QStringLiteral(
                                "The send could not be recorded in %1: %2; should it be cut short, "
                                "the next start cannot tell which recipients it missed.")
                                .arg(record.absolutePath(), stream.errorString().isEmpty()
                                                                ? m_file.errorString()
                                                                : stream.errorString());
}

void SendRecord::sending(qsizetype index)
{
    append(field(sendingKey, QString::number(index)));
}

void SendRecord::failed(qsizetype index)
{
    append(field(failedKey, QString::number(index)));
}

void SendRecord::append(const QString& line)
{
    // One write per line, so a kill never leaves half of one.
    if (m_file.isOpen())
        m_file.write((line + QLatin1Char('\n')).toUtf8());
}

void SendRecord::finish()
{
    if (!m_file.isOpen())
        return;
    m_file.close();
    m_file.remove();
}

std::optional<SendCutShort> SendRecord::takeLeft(const FolderItem& supportFolder)
{
    const FolderItem record = supportFolder.child(recordName);
    const QByteArray path = QFile::encodeName(record.absolutePath());
    struct stat found {};
    // A folder under that name is none of the program's.
    if (::lstat(path.constData(), &found) != 0 || S_ISDIR(found.st_mode))
        return std::nullopt;
    // The size of what a link leads to; the reading refuses what is not a regular file.
    struct stat target {};
    const qint64 size =
        ::stat(path.constData(), &target) == 0 && S_ISREG(target.st_mode) ? target.st_size : 0;
    const SendCutShort cutShort = read(record, size);
    // Told once, whatever stood there; a link goes, not what it leads to.
    QFile::remove(record.absolutePath());
    return cutShort;
}
