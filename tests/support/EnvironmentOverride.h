#pragma once

#include <QByteArray>
#include <QList>

// Sets environment variables for the length of a test and puts the old values back when destroyed;
// scripts started in between inherit the new values.
class EnvironmentOverride {
public:
    EnvironmentOverride() = default;
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

private:
    struct Saved {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};
