/*
 * Sandbox lays out a throw-away home inside its temporary directory and derives every path from
 * it. The constructor makes the data, config and runtime folders. installProgramFiles and
 * writeMsmtpConfig then fill them in. environment() points a child process at those folders, so
 * each path must already hold what the child expects before it is started.
 */
#include "Sandbox.h"

#include "../common/ProgramFiles.h"
#include "XDisplay.h"

#include <QDir>
#include <QFile>

Sandbox::Sandbox()
{
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    QDir().mkpath(runtimeDir());
    // The runtime folder is restricted to its owner, since programs may refuse a looser
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString Sandbox::supportFolder() const
{
    return dataHome() + QLatin1Char('/') + ProgramFiles::supportFolderName;
}

QString Sandbox::databasePath() const
{
    return supportFolder() + QLatin1Char('/') + ProgramFiles::databaseFileName;
}

QString Sandbox::settingsPath() const
{
    return supportFolder() + QLatin1Char('/') + ProgramFiles::settingsFileName;
}

// This returns false when the settings file cannot be opened, flushed or the database copied.
// Anything already written stays in place.
bool Sandbox::installProgramFiles(const QString& database)
{
    QDir().mkpath(supportFolder());
    QFile settings(settingsPath());
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : ProgramFiles::settingsLines)
        settings.write(line.toUtf8() + '\n');
    // The settings are flushed before the copy. QFile::copy does not overwrite, so a second call
    // on the same sandbox fails.
    return settings.flush() && QFile::copy(database, databasePath());
}

bool Sandbox::writeMsmtpConfig(quint16 port)
{
    QDir().mkpath(configHome() + QStringLiteral("/msmtp"));
    QFile config(msmtpConfigPath());
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // This defines one account on loopback at the given port, without TLS or authentication, and
    // makes it the default.
    config.write(
        QStringLiteral("defaults\nhost 127.0.0.1\ntls off\nauth off\n\naccount bench\nport %1\nfrom %2\n\n"
                       "account default : bench\n")
            .arg(port)
            .arg(ProgramFiles::senderAddress)
            .toUtf8());
    return config.flush();
}

QProcessEnvironment Sandbox::environment(const QString& platform) const
{
    // The caller's environment is kept, PATH included, and only the user folders and display
    // settings are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("DISPLAY"), XDisplay::name());
    // With WAYLAND_DISPLAY removed, no child reaches the caller's Wayland session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}
