#include "app/MsmtpFiles.h"

#include <QtGlobal>

namespace {
// What the shell searches when PATH is not set.
const QString shellDefaultPath =
    QStringLiteral("/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin");

// A variable that is unset or empty counts as unset, as "${NAME:-default}" takes it.
QString variableOr(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}
} // namespace

QStringList msmtpFiles()
{
    const QString home = variableOr("HOME", QStringLiteral("/"));
    QStringList files = {QStringLiteral("/etc/msmtprc"), home + QStringLiteral("/.msmtprc"),
                         variableOr("XDG_CONFIG_HOME", home + QStringLiteral("/.config")) +
                             QStringLiteral("/msmtp/config")};
    const QString path = qEnvironmentVariableIsSet("PATH") ? qEnvironmentVariable("PATH") : shellDefaultPath;
    for (const QString& folder : path.split(QLatin1Char(':')))
        files << (folder.isEmpty() ? QStringLiteral(".") : folder) + QStringLiteral("/msmtp");
    return files;
}
