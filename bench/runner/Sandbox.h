#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A throw-away user for one run: its own HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR
// (0700), so that no run meets another's support folder, lock or socket.
class Sandbox {
public:
    Sandbox();

    QString home() const { return m_dir.path(); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString runtimeDir() const { return home() + QStringLiteral("/runtime"); }
    QString supportFolder() const;
    QString databasePath() const;
    QString settingsPath() const;
    QString msmtpConfigPath() const { return configHome() + QStringLiteral("/msmtp/config"); }

    // The program's support folder holding a copy of that database and the benchmark's settings.
    bool installProgramFiles(const QString& database);
    // A usable msmtp configuration: the sender's account, also the default, on 127.0.0.1:port.
    bool writeMsmtpConfig(quint16 port);

    // The caller's environment with this user's folders and the Qt platform ("xcb" on display :84,
    // or "offscreen").
    QProcessEnvironment environment(const QString& platform) const;

private:
    QTemporaryDir m_dir;
};
