#include "app/MsmtpFiles.h"

#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>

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

QString homeFolder()
{
    return variableOr("HOME", QStringLiteral("/"));
}

const QString systemConfiguration = QStringLiteral("/etc/msmtprc");

QString legacyUserConfiguration()
{
    return homeFolder() + QStringLiteral("/.msmtprc");
}

QString xdgUserConfiguration()
{
    return variableOr("XDG_CONFIG_HOME", homeFolder() + QStringLiteral("/.config")) +
           QStringLiteral("/msmtp/config");
}

// The file's type, following links; 0 when it cannot be looked at, which counts as missing.
mode_t fileType(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}
} // namespace

QStringList msmtpFiles()
{
    QStringList files = {systemConfiguration, legacyUserConfiguration(), xdgUserConfiguration()};
    const QString path = qEnvironmentVariableIsSet("PATH") ? qEnvironmentVariable("PATH") : shellDefaultPath;
    for (const QString& folder : path.split(QLatin1Char(':')))
        files << (folder.isEmpty() ? QStringLiteral(".") : folder) + QStringLiteral("/msmtp");
    return files;
}

bool msmtpConfigurationHasOnlyIrregularFiles()
{
    const mode_t legacyType = fileType(legacyUserConfiguration());
    // msmtp takes ~/.msmtprc whenever it exists, whatever it is.
    const mode_t userType = legacyType != 0 ? legacyType : fileType(xdgUserConfiguration());
    bool irregular = false;
    for (const mode_t type : {fileType(systemConfiguration), userType}) {
        if (type == S_IFREG)
            return false;
        irregular = irregular || type != 0;
    }
    return irregular;
}
