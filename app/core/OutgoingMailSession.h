#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

#include <memory>

class LockedTemporaryFolder;

// One send of a document to a list of recipients. While it lives, the OutgoingMail4 runs it is
// given to share a private folder in which the send script keeps the message as it is for every
// recipient, so that the document is encoded (an ".rtfd" zipped) once for the send rather than once
// per recipient. The folder and all in it go with the session, however the send ends; one that a
// copy of the program left when it crashed is removed by the next start.
class OutgoingMailSession {
public:
    // The folder is made in the program's private runtime folder (PrivateRuntimeFolder), which is in
    // the support folder when the system gives the user none.
    OutgoingMailSession(const QString& programName, const FolderItem& supportFolder);
    ~OutgoingMailSession();
    OutgoingMailSession(const OutgoingMailSession&) = delete;
    OutgoingMailSession& operator=(const OutgoingMailSession&) = delete;

    // The session's folder; empty when none could be made, and the messages go out all the same.
    QString folder() const;

    // Removes the folders of sends whose program has gone; those of sends in progress, by any copy,
    // stay. The number removed.
    static int removeAbandoned(const QString& programName, const FolderItem& supportFolder);

private:
    std::unique_ptr<LockedTemporaryFolder> m_folder;
};
