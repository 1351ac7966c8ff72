#pragma once

#include "platform/core/FolderItem.h"
#include "platform/core/JournalFile.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the record of a send that was not told to its end says, for the next start to tell: the
// document, and whom it did not reach, may have reached, or may or may not have reached.
struct SendCutShort {
    QString document;
    // Recipients the document did not reach: their message failed, or was never sent.
    QStringList notSent;
    // The recipient whose message was going out when the program was stopped; empty when none was.
    QString mayHaveGone;
    // Recipients whose fate the record could not keep (a write of it failed and the send went on).
    QStringList unknown;
    // Every message had been tried: only the report of the send was not read.
    bool ended = false;
    // Set, instead of the rest, when the record could not be read: why not.
    QString unreadable;
    QString recordPath;
};

// The record of a send in progress, "Sending.txt" in the support folder, where it outlives a
// logout, a crash or a kill of the program, private to the user. The document and every recipient
// are written, whole, when the send starts; then one short line is added before each message goes
// out, one after each that failed, and one once every message has been tried, so that a long list
// costs the same per message as a short one. It stays until the user has been told how the send went.
//
// A record never tells more than it knows. Should a line fail to reach the disk (a full disk), the
// record is cut in the middle of its last line and written no further: the next start takes such an
// end to mean that the send went on unrecorded from there, and names each recipient whose fate the
// whole lines do not tell as one that may or may not have got the document.
class SendRecord {
public:
    SendRecord(const FolderItem& supportFolder, const QString& document, const QStringList& recipients);
    SendRecord(const SendRecord&) = delete;
    SendRecord& operator=(const SendRecord&) = delete;

    // Before the message to recipient `index` goes out.
    void sending(qsizetype index);
    // After the message to recipient `index` failed.
    void failed(qsizetype index);
    // Once every message has been tried.
    void ended();

    // The first recipient whose fate the record could not keep, when it could not keep them all, and
    // why (the record could not be written at all: 0).
    std::optional<qsizetype> unkeptFrom() const { return m_unkeptFrom; }
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }

    // The send is over and the user has been told how it went: the record goes. False, with
    // problem(), when it could not be removed.
    bool finish();

    // What the record of a send that was not told to its end says, if one was left. It stays until
    // removeLeft(), so that it is told again should the program end before the user has read it.
    static std::optional<SendCutShort> readLeft(const FolderItem& supportFolder);
    // Takes away the record that readLeft() read (a link goes, not what it leads to). False, with
    // `why`, when it could not.
    static bool removeLeft(const SendCutShort& told, QString& why);
    // Removes what a kill left of a record while it was being made, which no send ever went on from:
    // nothing is told of it. Only while no other copy of the program can be making one.
    static void removeHalfMade(const FolderItem& supportFolder);

private:
    void write(const QByteArray& line, std::optional<qsizetype> recipient);

    JournalFile m_file;
    QString m_path;
    // Written no further: a line is missing.
    bool m_cut = false;
    std::optional<qsizetype> m_unkeptFrom;
    QString m_problem;
};
