#include "app/MsmtpFiles.h"

#include "platform/core/FolderItem.h"

#include <QtGlobal>

namespace {
// What the C library's execvp searches when PATH is unset, as the send script's start of msmtp does.
const QString defaultPath = QStringLiteral("/bin:/usr/bin");
} // namespace

QStringList msmtpFiles()
{
    const FolderItem home = SpecialFolder::home();
    // An empty variable counts as unset, as the scripts take it.
    const QString configHome = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                                   ? home.child(QStringLiteral(".config")).absolutePath()
                                   : qEnvironmentVariable("XDG_CONFIG_HOME");
    QStringList files = {QStringLiteral("/etc/msmtprc"),
                         home.child(QStringLiteral(".msmtprc")).absolutePath(),
                         configHome + QStringLiteral("/msmtp/config")};
    const QString path = qEnvironmentVariableIsSet("PATH") ? qEnvironmentVariable("PATH") : defaultPath;
    for (const QString& folder : path.split(QLatin1Char(':')))
        files << (folder.isEmpty() ? QStringLiteral(".") : folder) + QStringLiteral("/msmtp");
    return files;
}
