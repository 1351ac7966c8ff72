#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A package of the test's own, with <package>/bin/vellodrin as the program's executable and the
// given folders in it, empty. The program is pointed back at the executable it had when it ends.
class TemporaryPackage {
public:
    explicit TemporaryPackage(const QStringList& folders);
    ~TemporaryPackage();
    TemporaryPackage(const TemporaryPackage&) = delete;
    TemporaryPackage& operator=(const TemporaryPackage&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previousExecutable;
};
