/*
 * Gives a send its own folder inside the program's private runtime folder, or none. Either failure
 * is only logged, and folder() then returns an empty string, so messages still go out without the
 * shared folder. The LockedTemporaryFolder is owned by the session and destroyed with it.
 * removeAbandoned clears leftover folders that carry the same prefix.
 */
#include "app/core/OutgoingMailSession.h"

#include "platform/core/LockedTemporaryFolder.h"
#include "platform/core/PrivateRuntimeFolder.h"

#include <QtDebug>

namespace {
// The folders made here and those cleared by removeAbandoned are matched by this prefix, so the
// two must stay in step.
const QString folderPrefix = QStringLiteral("send-");
} // namespace

OutgoingMailSession::OutgoingMailSession(const QString& programName, const FolderItem& supportFolder)
{
    const QString base = PrivateRuntimeFolder::path(programName, supportFolder);
    if (!PrivateRuntimeFolder::make(base)) {
        qWarning().noquote()
            << QStringLiteral("No private folder %1; every message is made afresh.").arg(base);
        return;
    }
    m_folder = std::make_unique<LockedTemporaryFolder>(base, folderPrefix);
    if (!m_folder->isValid()) {
        qWarning().noquote() << QStringLiteral(
                                    "No folder for the send in %1: %2; every message is made afresh.")
                                    .arg(base, m_folder->errorString());
        m_folder.reset();
    }
}

OutgoingMailSession::~OutgoingMailSession() = default;

QString OutgoingMailSession::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

int OutgoingMailSession::removeAbandoned(const QString& programName, const FolderItem& supportFolder)
{
    // Only a folder that is the user's own and private is cleared; any other is not the program's.
    const QString base = PrivateRuntimeFolder::path(programName, supportFolder);
    return PrivateRuntimeFolder::make(base) ? LockedTemporaryFolder::removeAbandoned(base, folderPrefix) : 0;
}
