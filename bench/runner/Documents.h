#pragma once

#include <QString>
#include <QTemporaryDir>

// Documents to send, made up for the benchmark: an ".rtf" file, or an ".rtfd" folder holding the
// text and a picture that does not compress, as a scanned page would.
class Documents {
public:
    // The path of a document of about `bytes` bytes in all; empty when it could not be written.
    QString rtf(qint64 bytes);
    QString rtfd(qint64 bytes);
    // The message a send makes of the document, built once (the floor pipes it to msmtp).
    QString preparedMessage(const QString& document);

private:
    QTemporaryDir m_dir;
    int m_made = 0;
};
