#pragma once

#include <QJsonArray>
#include <QString>

// The messages a test server kept in its maildir, described as JSON (headers, envelope and
// decoded attachments) and sorted by envelope recipient; an empty array when it cannot be read.
QJsonArray receivedMessages(const QString& mailbox);
