/*
 * Makes odd entries for tests (pipes, device links, private folders) and hands entries to the
 * nobody account. describe recurses through describeAfter, which uses lstat so that a link is
 * reported as itself and then as its target, letting a test compare before and after. make fails
 * the running test through QCOMPARE or QVERIFY rather than returning a result.
 */
#include "tests/support/OddFiles.h"

#include "platform/core/FolderItem.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OddFiles {

namespace {

// What stands at the path, come to through that many links.
QString describeAfter(const QString& path, int links)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return QStringLiteral("nothing");
    // Permission bits, with the set-id and sticky bits, in octal: a 0600 file gives "mode 600".
    const QString owner = QStringLiteral(" of %1, mode %2").arg(info.st_uid).arg(info.st_mode & 07777, 0, 8);
    if (S_ISLNK(info.st_mode)) {
        // The target is described in turn with the depth raised by one; past a depth of 40 the
        // rest is shown as "...".
        const QString target = QFile::symLinkTarget(path);
        // A loop is told once round.
        const QString behind = links > 40 ? QStringLiteral("...") : describeAfter(target, links + 1);
        return QStringLiteral("link to ") + target + QStringLiteral(" (") + behind + QLatin1Char(')');
    }
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("pipe") + owner;
    if (S_ISDIR(info.st_mode)) {
        // Hidden and system entries are listed too, so any change inside the folder shows in the
        // description.
        const QStringList entries =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return QStringLiteral("folder") + owner + QStringLiteral(": ") + entries.join(QLatin1Char(','));
    }
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file") + owner + QStringLiteral(": ") +
               QString::fromLatin1(TestFiles::contents(FolderItem(path)).toHex());
    return QStringLiteral("other") + owner;
}

} // namespace

void make(const QString& path, Kind kind)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case Kind::Pipe:
        // QCOMPARE and QVERIFY return from this function when they fail, so nothing after them
        // runs.
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        break;
    case Kind::LinkToDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Kind::Folder:
        // Private, as the program makes a folder of its own that others could enter.
        QCOMPARE(::mkdir(native.constData(), 0700), 0);
        TestFiles::write(FolderItem(path + QStringLiteral("/notes.txt")), "mine\n");
        break;
    }
}

QString describe(const QString& path)
{
    return describeAfter(path, 0);
}

bool giveToAnotherAccount(const QString& path)
{
    const passwd* nobody = ::getpwnam("nobody");
    // The conditions short-circuit, so lchown is tried only as root and only with a nobody account
    // that is not root itself; lchown changes a link, not its target.
    return ::geteuid() == 0 && nobody && nobody->pw_uid != 0 &&
           ::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

bool makeFolderOfAnotherAccount(const QString& path)
{
    // The folder is made first and stays even when handing it over is not allowed.
    return QDir().mkpath(path) && giveToAnotherAccount(path);
}

} // namespace OddFiles
