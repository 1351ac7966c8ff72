#pragma once

#include "platform/core/ApplicationPackage.h"
#include "tests/support/StandIn.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A package of the test's own, with <package>/bin/vellodrin as the program's executable and the
// given folders in it, empty, for as long as it lives.
class TemporaryPackage {
public:
    explicit TemporaryPackage(const QStringList& folders);
    TemporaryPackage(const TemporaryPackage&) = delete;
    TemporaryPackage& operator=(const TemporaryPackage&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    StandIn<ApplicationPackage::Executable> m_package{path() + QStringLiteral("/bin/vellodrin")};
};
