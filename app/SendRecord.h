#pragma once

#include "platform/core/FolderItem.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

// What a send that did not end leaves for the next start to tell: the document, the recipients it
// did not reach, and the one whose message was going out when the program was stopped.
struct SendCutShort {
    QString document;
    QStringList notSent;
    // Empty when no message was going out.
    QString mayHaveGone;
    // Set, instead of the rest, when the record could not be read: why not.
    QString unreadable;
    QString recordPath;
};

// The record of a send in progress, "Sending.txt" in the support folder, where it outlives a
// logout, a crash or a kill of the program, private to the user. The document and every recipient
// are written, whole, when the send starts; then one short line is added before each message goes
// out, and one after each that failed, so that a long list costs the same per message as a short one.
class SendRecord {
public:
    // A record that could not be written is only a warning: the send goes on without it.
    SendRecord(const FolderItem& supportFolder, const QString& document, const QStringList& recipients);
    // Left in place unless the send ended and was told (finish()), for the next start to tell.
    ~SendRecord() = default;
    SendRecord(const SendRecord&) = delete;
    SendRecord& operator=(const SendRecord&) = delete;

    // Before the message to recipient `index` goes out.
    void sending(qsizetype index);
    // After the message to recipient `index` failed.
    void failed(qsizetype index);
    // The send is over and the user has been told how it went: the record goes.
    void finish();

    // What the record of a send that did not end says, if one was left; it is removed, so that it is
    // told once.
    static std::optional<SendCutShort> takeLeft(const FolderItem& supportFolder);

private:
    void append(const QString& line);

    QFile m_file;
};
