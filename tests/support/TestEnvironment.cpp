/*
 * Points both XDG variables at data and config folders made in the temporary folder, and puts the
 * saved values back on destruction.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>

TestEnvironment::TestEnvironment()
    : m_oldDataHome(qgetenv("XDG_DATA_HOME")), m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")),
      m_package(packageDir() + QStringLiteral("/bin/vellodrin"))
{
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
}

TestEnvironment::~TestEnvironment()
{
    // A variable that was unset before comes back set but empty, since qgetenv gave an empty
    // array.
    qputenv("XDG_DATA_HOME", m_oldDataHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

QString TestEnvironment::dataHome() const
{
    return m_dir.path() + QStringLiteral("/data");
}

QString TestEnvironment::configHome() const
{
    return m_dir.path() + QStringLiteral("/config");
}

QString packageDir()
{
    return QStringLiteral(PACKAGE_DIR);
}
