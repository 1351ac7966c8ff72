/*
 * Runs a Python reader in isolated mode over the maildir and parses its standard output as a JSON
 * array. A run longer than twice Patience, or a nonzero exit, gives a warning with the script's
 * error output and an empty array.
 */
#include "tests/support/ReceivedMail.h"

#include "tests/support/Patience.h"

#include <QJsonDocument>
#include <QProcess>

QJsonArray receivedMessages(const QString& mailbox)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-I"), QStringLiteral(TEST_DATA_DIR "/mail/read_maildir.py"), mailbox});
    if (!reader.waitForFinished(2 * Patience) || reader.exitCode() != 0) {
        qWarning("reading the maildir failed: %s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}
