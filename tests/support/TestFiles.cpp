#include "tests/support/TestFiles.h"

#include "platform/FolderItem.h"

#include <QFile>
#include <QTest>

namespace TestFiles {

QByteArray contents(const FolderItem& file)
{
    QFile f(file.absolutePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void write(const FolderItem& file, const QByteArray& bytes)
{
    QFile f(file.absolutePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace TestFiles
