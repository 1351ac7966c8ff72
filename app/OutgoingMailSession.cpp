/*
 * Gives one send its own folder inside the program's private runtime folder; folder() returns its
 * path, or an empty one when either folder could not be made.
 */
#include "app/OutgoingMailSession.h"

#include "platform/core/PrivateRuntimeFolder.h"

#include <QTemporaryDir>
#include <QtDebug>

OutgoingMailSession::OutgoingMailSession(const QString& programName, const FolderItem& supportFolder)
{
    const QString base = PrivateRuntimeFolder::path(programName, supportFolder);
    if (!PrivateRuntimeFolder::make(base)) {
        qWarning().noquote()
            << QStringLiteral("No private folder %1; every message is made afresh.").arg(base);
        return;
    }
    // Made by mkdtemp: a new folder of a name no one can guess, which only this user may enter.
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/send-XXXXXX"));
    if (!m_folder->isValid()) {
        qWarning().noquote() << QStringLiteral(
                                    "No folder for the send in %1: %2; every message is made afresh.")
                                    .arg(base, m_folder->errorString());
        m_folder.reset();
    }
}

// Defined here, where QTemporaryDir is complete; destroying it removes the folder and whatever the
// send left in it.
OutgoingMailSession::~OutgoingMailSession() = default;

QString OutgoingMailSession::folder() const
{
    return m_folder ? m_folder->path() : QString();
}
