#include "tests/support/TemporaryPackage.h"

#include "platform/core/ApplicationPackage.h"

#include <QDir>
#include <QTest>

TemporaryPackage::TemporaryPackage(const QStringList& folders)
    : m_previousExecutable(ApplicationPackage::executableFile().absolutePath())
{
    for (const QString& folder : QStringList{QStringLiteral("bin")} + folders)
        QVERIFY(QDir(path()).mkpath(folder));
    ApplicationPackage::setExecutableFileForTesting(path() + QStringLiteral("/bin/vellodrin"));
}

TemporaryPackage::~TemporaryPackage()
{
    ApplicationPackage::setExecutableFileForTesting(m_previousExecutable);
}
