#pragma once

#include <QString>

// A new folder of a name no one can guess, which only this user may enter, removed with all in it
// when the object goes. The object holds a lock on the folder for its whole life, which the system
// drops however the process ends: a folder whose lock can be taken was left by a process that is
// gone, and removeAbandoned() clears such folders while others, still in use, stay.
class LockedTemporaryFolder {
public:
    // Made in `parent`, named `prefix` and six random characters.
    LockedTemporaryFolder(const QString& parent, const QString& prefix);
    ~LockedTemporaryFolder();
    LockedTemporaryFolder(const LockedTemporaryFolder&) = delete;
    LockedTemporaryFolder& operator=(const LockedTemporaryFolder&) = delete;

    bool isValid() const { return m_descriptor >= 0; }
    // Empty when no folder could be made.
    QString path() const { return m_path; }
    // Why no folder could be made.
    QString errorString() const { return m_error; }

    // Removes every folder in `parent` whose name begins with `prefix` and whose lock no one holds;
    // links are left alone. The number removed.
    static int removeAbandoned(const QString& parent, const QString& prefix);

private:
    QString m_path;
    QString m_error;
    int m_descriptor = -1;
};
