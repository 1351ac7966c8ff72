#include "tests/support/EnvironmentOverride.h"

#include <QtGlobal>

EnvironmentOverride::~EnvironmentOverride()
{
    // Newest first, so a variable set twice ends with the value it had before the first set.
    for (auto saved = m_saved.crbegin(); saved != m_saved.crend(); ++saved) {
        if (saved->wasSet)
            qputenv(saved->name.constData(), saved->value);
        else
            qunsetenv(saved->name.constData());
    }
}

void EnvironmentOverride::set(const char* name, const QByteArray& value)
{
    m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qputenv(name, value);
}

void EnvironmentOverride::unset(const char* name)
{
    m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qunsetenv(name);
}
