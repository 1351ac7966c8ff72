#include "app/core/SendRecord.h"

#include "platform/core/Text.h"
#include "platform/core/TextInputStream.h"

#include <QFile>
#include <QSet>
#include <QtDebug>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {
const QString recordName = QStringLiteral("Sending.txt");
constexpr QLatin1String documentKey("document");
constexpr QLatin1String recipientKey("to");
// Ends the recipients, so that cutting the record's last line never takes one of them.
constexpr QLatin1String beginKey("begin");
constexpr QLatin1String sendingKey("sending");
constexpr QLatin1String failedKey("failed");
constexpr QLatin1String endedKey("ended");
constexpr QChar separator = QLatin1Char('\t');
// Far past the record of any list a user keeps (50,000 recipients take about 3 MB), and small enough
// that an odd file cannot hold up a start.
constexpr qint64 largestRecord = 32 * 1024 * 1024;

QByteArray line(QLatin1String key)
{
    return QByteArray(key.data(), key.size()).append('\n');
}

QByteArray line(QLatin1String key, qsizetype index)
{
    return QByteArray(key.data(), key.size())
        .append(char(separator.unicode()))
        .append(QByteArray::number(index))
        .append('\n');
}

// One value per line. The record only names things for the user, who sees them as one line anyway.
void addLine(QByteArray& text, QLatin1String key, const QString& value)
{
    text.append(key.data(), key.size()).append(char(separator.unicode()));
    text.append(Text::singleLine(value).toUtf8()).append('\n');
}

SendCutShort unreadable(const QString& path, const QString& why)
{
    SendCutShort cutShort;
    cutShort.recordPath = path;
    cutShort.unreadable = why;
    return cutShort;
}

const QString damaged = QStringLiteral("it is damaged");

SendCutShort read(const FolderItem& record, qint64 size)
{
    const QString path = record.absolutePath();
    TextInputStream stream;
    if (!stream.open(record, largestRecord))
        return unreadable(path,
                          size > largestRecord ? QStringLiteral("it is too large") : stream.errorString());
    QString document;
    QStringList recipients;
    bool first = true;
    bool begun = false;
    bool ended = false;
    // The line that a failed write left cut short, and what was known before it, is the record's end.
    bool cut = false;
    qsizetype inFlight = -1;
    QSet<qsizetype> failed;
    while (!stream.eof()) {
        const QString line = stream.readLine();
        // Past the bound, should the file have grown since its size was taken.
        if (stream.failed())
            return unreadable(path, stream.errorString());
        if (!stream.lineEnded()) {
            cut = true;
            break;
        }
        const qsizetype tab = line.indexOf(separator);
        const QString key = line.left(tab);
        const QString value = tab < 0 ? QString() : line.mid(tab + 1);
        bool isNumber = false;
        const qsizetype index = value.toLongLong(&isNumber);
        const bool isIndex = isNumber && index >= 0 && index < recipients.size();
        const bool logging = begun || inFlight >= 0;
        if (first != (key == documentKey) || ended)
            return unreadable(path, damaged);
        first = false;
        if (key == documentKey && tab >= 0)
            document = value;
        else if (key == recipientKey && tab >= 0 && !logging)
            recipients << value;
        else if (line == beginKey && !logging)
            begun = true;
        else if (key == sendingKey && isIndex && index > inFlight)
            inFlight = index;
        else if (key == failedKey && isIndex && index <= inFlight)
            failed.insert(index);
        else if (line == endedKey && inFlight == recipients.size() - 1)
            ended = true;
        else
            return unreadable(path, damaged);
    }
    if (first)
        return unreadable(path, size == 0 ? QStringLiteral("it is empty") : stream.errorString());

    SendCutShort cutShort;
    cutShort.recordPath = path;
    cutShort.document = document;
    cutShort.ended = ended;
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        const QString& recipient = recipients.at(i);
        if (failed.contains(i) || (i > inFlight && !cut))
            cutShort.notSent << recipient;
        else if (i >= inFlight && cut)
            cutShort.unknown << recipient;
        else if (i == inFlight && !ended)
            cutShort.mayHaveGone = recipient;
    }
    return cutShort;
}
} // namespace

SendRecord::SendRecord(const FolderItem& supportFolder, const QString& document,
                       const QStringList& recipients)
    : m_path(supportFolder.child(recordName).absolutePath())
{
    // Made as bytes straight away: a list of 50,000 recipients takes a few milliseconds this way.
    QByteArray text;
    text.reserve(64 + recipients.size() * 32);
    addLine(text, documentKey, document);
    for (const QString& recipient : recipients)
        addLine(text, recipientKey, recipient);
    text.append(line(beginKey));
    if (!m_file.create(FolderItem(m_path), text)) {
        m_cut = true;
        m_unkeptFrom = 0;
        m_problem = m_file.errorString();
    }
}

void SendRecord::sending(qsizetype index)
{
    write(line(sendingKey, index), index);
}

void SendRecord::failed(qsizetype index)
{
    write(line(failedKey, index), index);
}

void SendRecord::ended()
{
    // Every fate is known to the program by now: a failure here costs the next start only the certainty
    // about the last recipient, should the user not read the report.
    write(line(endedKey), std::nullopt);
}

void SendRecord::write(const QByteArray& line, std::optional<qsizetype> recipient)
{
    if (m_cut || !m_file.isOpen())
        return;
    // One write per line, so a kill leaves whole lines; one that came between the parts of a line that
    // the disk took only in part leaves a cut record, which tells nothing wrong either.
    const qint64 before = m_file.size();
    if (m_file.append(line))
        return;
    const QString problem = m_file.errorString();
    // The record must end inside a line, so that the next start knows that the send went on unrecorded
    // from there rather than taking the record for all there was. A write that stopped part-way has
    // left it so; one that wrote nothing leaves it to a hole of one byte past the end, which takes no
    // room on the disk, or else to cutting the line end of the last line.
    if (m_file.size() == before && !m_file.truncate(before + 1) && !m_file.truncate(before - 1))
        qWarning().noquote() << QStringLiteral("The record of the send, %1, could not be cut short: %2")
                                    .arg(m_path, m_file.errorString());
    // No later line may follow one that is missing.
    m_cut = true;
    if (recipient) {
        m_unkeptFrom = *recipient;
        m_problem = problem;
    }
}

bool SendRecord::finish()
{
    if (m_file.remove())
        return true;
    m_problem = m_file.errorString();
    return false;
}

std::optional<SendCutShort> SendRecord::readLeft(const FolderItem& supportFolder)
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
    return read(record, size);
}

bool SendRecord::removeLeft(const SendCutShort& told, QString& why)
{
    if (::unlink(QFile::encodeName(told.recordPath).constData()) == 0 || errno == ENOENT)
        return true;
    why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void SendRecord::removeHalfMade(const FolderItem& supportFolder)
{
    JournalFile::removeHalfMade(supportFolder.child(recordName));
}
