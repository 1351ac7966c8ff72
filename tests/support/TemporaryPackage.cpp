/*
 * Makes bin and each given folder inside the temporary folder; a failure fails the running test.
 */
#include "tests/support/TemporaryPackage.h"

#include <QDir>
#include <QTest>

TemporaryPackage::TemporaryPackage(const QStringList& folders)
{
    for (const QString& folder : QStringList{QStringLiteral("bin")} + folders)
        QVERIFY(QDir(path()).mkpath(folder));
}
