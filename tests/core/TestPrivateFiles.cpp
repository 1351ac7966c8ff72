#include "platform/core/FolderItem.h"
#include "platform/core/PrivateFiles.h"
#include "tests/support/FakeUserDatabase.h"
#include "tests/support/OddFiles.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// The accounts these rows play: the user, neither root nor "nobody", and another account; and the
// groups they are in: each account's own, and one that holds both.
constexpr uid_t User = 65533;
constexpr uid_t Another = 65534;
constexpr gid_t Staff = 65532;
// A group the user database does not know.
constexpr gid_t Unknown = 65531;

// What a child process that checks a row tells its parent by its exit code.
constexpr int CannotMount = 3;
constexpr int CannotActAsTheUser = 4;

// Runs `check` in a child process, as the user, with each (folder, source) pair of `mounts` bound
// there in a mount namespace of the child's own; the text it returns. Nothing, with `failure` telling
// why, when the child could not be set up.
std::optional<QString> inChild(const QList<QPair<QString, QString>>& mounts,
                               const std::function<QString()>& check, int& failure)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (!mounts.isEmpty() && (::unshare(CLONE_NEWNS) != 0 ||
                                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0))
            ::_exit(CannotMount);
        for (const auto& [folder, source] : mounts) {
            if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(folder).constData(), nullptr,
                        MS_BIND, nullptr) != 0)
                ::_exit(CannotMount);
        }
        if (::seteuid(User) != 0)
            ::_exit(CannotActAsTheUser);
        const QByteArray text = check().toUtf8();
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t written = ::write(channel[1], text.constData() + done, size_t(text.size() - done));
            if (written <= 0)
                ::_exit(1);
            done += written;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno != EINTR)
            break;
        if (got > 0)
            text.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    failure = WEXITSTATUS(status);
    if (failure != 0)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// The user database of these rows.
void fillIn(FakeUserDatabase& accounts)
{
    accounts.groups = {{0, {QStringLiteral("root"), {0}}},
                       {User, {QStringLiteral("user"), {User}}},
                       {Another, {QStringLiteral("another"), {Another}}},
                       {Staff, {QStringLiteral("staff"), {User, Another}}}};
}

uid_t accountNamed(const QString& name)
{
    return name == QStringLiteral("root") ? 0 : name == QStringLiteral("another") ? Another : User;
}

gid_t groupNamed(const QString& name)
{
    if (name == QStringLiteral("staff"))
        return Staff;
    if (name == QStringLiteral("unknown"))
        return Unknown;
    return accountNamed(name);
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT
private slots:
    void oneRuleForEveryFolderOnTheWay_data();
    void oneRuleForEveryFolderOnTheWay();
    void groupsAreTheSystemsOwn_data();
    void groupsAreTheSystemsOwn();
    void foldersAreMadeOnlyWhereNoOneElseMadeThem_data();
    void foldersAreMadeOnlyWhereNoOneElseMadeThem();
};

void TestPrivateFiles::oneRuleForEveryFolderOnTheWay_data()
{
    // Made in this order: "path mode [owner[:group]]", the owner the user unless "root" or "another",
    // the group the owner's own unless named ("staff" holds the user and another account, "unknown"
    // is none the user database knows); "path -> target [owner]" for a link, the user's unless named;
    // "path => source" for a folder made earlier, where source is bound (a bind mount).
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("supportFolder");
    // The first folder or link on its way that another account could replace or lead elsewhere,
    // and how; empty when there is none. %1 stands for the test's folder.
    QTest::addColumn<QString>("problem");
    const QString ofAnother = QStringLiteral("it is in %1/folder, a folder of another account");
    const QString anyone = QStringLiteral(", a folder that every account may change");
    const QString folderAnyone = QStringLiteral("it is in %1/folder") + anyone;
    QTest::newRow("the user's") << QStringList{"folder 0700"} << "folder/Vellodrin" << QString();
    QTest::newRow("root's, as /home") << QStringList{"folder 0755 root"} << "folder/Vellodrin" << QString();
    QTest::newRow("another account's")
        << QStringList{"folder 0755 another"} << "folder/Vellodrin" << ofAnother;
    QTest::newRow("another account's, in the middle of the way")
        << QStringList{"folder 0755 another", "folder/a 0755", "folder/a/b 0700"} << "folder/a/b/Vellodrin"
        << ofAnother;
    QTest::newRow("root's, every account may change it")
        << QStringList{"folder 0777 root"} << "folder/Vellodrin" << folderAnyone;
    QTest::newRow("root's, every account may change it, sticky, as /tmp")
        << QStringList{"folder 01777 root"} << "folder/Vellodrin" << QString();
    QTest::newRow("the user's, every account may change it")
        << QStringList{"folder 0777"} << "folder/Vellodrin" << folderAnyone;
    QTest::newRow("the user's, every account may change it, two levels up")
        << QStringList{"folder 0777", "folder/a 0700"} << "folder/a/Vellodrin" << folderAnyone;
    QTest::newRow("the user's, every account may change it, sticky, two levels up")
        << QStringList{"folder 01777", "folder/a 0700"} << "folder/a/Vellodrin" << QString();
    QTest::newRow("root's, every account may change it, three levels up")
        << QStringList{"folder 0777 root", "folder/a 0700", "folder/a/b 0700"} << "folder/a/b/Vellodrin"
        << folderAnyone;
    for (const char* mode : {"0700", "0750", "0755"}) {
        QTest::addRow("home %s", mode) << QStringList{QStringLiteral("home ") + QLatin1String(mode),
                                                      "home/.local 0700", "home/.local/share 0700"}
                                       << "home/.local/share/Vellodrin" << QString();
    }
    for (const char* mode : {"0775", "02775"}) {
        QTest::addRow("~/.local %s, the user's private group", mode)
            << QStringList{"home 0755", QStringLiteral("home/.local ") + QLatin1String(mode),
                           QStringLiteral("home/.local/share ") + QLatin1String(mode)}
            << "home/.local/share/Vellodrin" << QString();
    }
    QTest::newRow("root's, 0775, root's group")
        << QStringList{"srv 0775 root", "srv/u 0700"} << "srv/u/Vellodrin" << QString();
    QTest::newRow("root's, 02775, a group that holds another account")
        << QStringList{"srv 02775 root:staff", "srv/u 0700"} << "srv/u/Vellodrin"
        << QStringLiteral("it is in %1/srv, a folder that the group staff may change, which holds another "
                          "account");
    QTest::newRow("the user's, 0770, another account's group")
        << QStringList{"home 0770 user:another"} << "home/Vellodrin"
        << QStringLiteral("it is in %1/home, a folder that the group another may change, which holds "
                          "another account");
    QTest::newRow("the user's, 0775, a group that cannot be looked up")
        << QStringList{"home 0775 user:unknown"} << "home/Vellodrin"
        << QStringLiteral("it is in %1/home, a folder that the group 65531 may change, which cannot be "
                          "looked up");
    QTest::newRow("root's, 03775, a group that holds another account, sticky")
        << QStringList{"srv 03775 root:staff", "srv/u 0700"} << "srv/u/Vellodrin" << QString();
    QTest::newRow("/home a link of root's to /srv/home")
        << QStringList{"srv 0755 root", "srv/home 0755 root", "srv/home/u 0700", "home -> srv/home root"}
        << "home/u/Vellodrin" << QString();
    QTest::newRow("bind-mounted home")
        << QStringList{"srv 0755 root", "srv/u 0700", "home 0755 root", "home/u 0755 root", "home/u => srv/u"}
        << "home/u/Vellodrin" << QString();
    QTest::newRow("link into a dotfiles folder")
        << QStringList{"home 0755", "home/dotfiles 0755", "home/dotfiles/share 0700", "home/.local 0700",
                       "home/.local/share -> ../dotfiles/share"}
        << "home/.local/share/Vellodrin" << QString();
    QTest::newRow("link into a folder below a sticky one, as /tmp")
        << QStringList{"tmp 01777 root", "tmp/mine 0700", "home 0700", "home/data -> ../tmp/mine"}
        << "home/data/Vellodrin" << QString();
    QTest::newRow("link of the user's in a sticky folder, as /tmp")
        << QStringList{"tmp 01777 root", "mine 0700", "tmp/data -> ../mine"} << "tmp/data/Vellodrin"
        << QString();
    QTest::newRow("link of another account's in a sticky folder, as /tmp")
        << QStringList{"tmp 01777 root", "mine 0700", "tmp/data -> ../mine another"} << "tmp/data/Vellodrin"
        << QStringLiteral("it is reached through %1/tmp/data, a link of another account");
    QTest::newRow("support folder a link of another account's")
        << QStringList{"mine 0700", "mine/Vellodrin 0700", "home 0700",
                       "home/Vellodrin -> ../mine/Vellodrin another"}
        << "home/Vellodrin"
        << QStringLiteral("it is reached through %1/home/Vellodrin, a link of another account");
    QTest::newRow("link to a support folder two levels below a folder every account may change")
        << QStringList{"open 0777", "open/a 0700", "open/a/Vellodrin 0700", "home 0700",
                       "home/Vellodrin -> ../open/a/Vellodrin"}
        << "home/Vellodrin" << QStringLiteral("it is a link into %1/open") + anyone;
    QTest::newRow("link to nothing yet, below a folder every account may change")
        << QStringList{"open 0777", "open/a 0700", "home 0700", "home/Vellodrin -> ../open/a/Vellodrin"}
        << "home/Vellodrin" << QStringLiteral("it is a link into %1/open") + anyone;
    QTest::newRow("link in a folder every account may change")
        << QStringList{"open 0777", "home 0700", "open/data -> ../home"} << "open/data/Vellodrin"
        << QStringLiteral("it is in %1/open") + anyone;
    QTest::newRow("link in a folder every account may change, reached through another link")
        << QStringList{"open 0777", "open/a 0700", "home 0700", "open/a/data -> ../../home", "mine -> open/a"}
        << "mine/data/Vellodrin" << QStringLiteral("it is a link into %1/open") + anyone;
}

// Whoever may change what a folder on the way holds, or lead a link on it elsewhere, could swap the
// rest of the way for their own: a support folder, and a file saved through a link, are judged by
// every folder and link from the root down, those links are in as well as those they lead through.
void TestPrivateFiles::oneRuleForEveryFolderOnTheWay()
{
    QFETCH(QStringList, made);
    QFETCH(QString, supportFolder);
    QFETCH(QString, problem);
    if (::geteuid() != 0)
        QSKIP("Only root can act as another account");
    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    problem.replace(QStringLiteral("%1"), dir.path());
    QList<QPair<QString, QString>> mounts;
    for (const QString& entry : made) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        const QString path = dir.path() + QLatin1Char('/') + parts[0];
        const QByteArray native = QFile::encodeName(path);
        if (parts[1] == QStringLiteral("=>")) {
            mounts.append({path, dir.path() + QLatin1Char('/') + parts[2]});
            continue;
        }
        if (parts[1] == QStringLiteral("->")) {
            const uid_t account = accountNamed(parts.value(3));
            QVERIFY(QFile::link(parts[2], path));
            QCOMPARE(::lchown(native.constData(), account, account), 0);
            continue;
        }
        const QStringList owner = parts.value(2, QStringLiteral("user")).split(QLatin1Char(':'));
        QCOMPARE(::mkdir(native.constData(), 0700), 0);
        QCOMPARE(::chown(native.constData(), accountNamed(owner[0]), groupNamed(owner.value(1, owner[0]))),
                 0);
        QCOMPARE(::chmod(native.constData(), parts[1].toUInt(nullptr, 8)), 0);
    }
    // Saving through a link to where the support folder is, or would be, goes the same way.
    const FolderItem link(dir.path() + QStringLiteral("/Preferences.txt"));
    QVERIFY(QFile::link(dir.path() + QLatin1Char('/') + supportFolder, link.absolutePath()));
    FakeUserDatabase accounts;
    fillIn(accounts);

    int failure = 0;
    const std::optional<QString> judged = inChild(
        mounts,
        [&] {
            const QString found =
                PrivateFiles::judge(FolderItem(dir.path() + QLatin1Char('/') + supportFolder)).problem;
            // What the caller held before has no say.
            QString saving = QStringLiteral("an earlier problem");
            const std::optional<QString> place = PrivateFiles::savingPlace(link, saving);
            const QStringList outcome = {found, saving,
                                         place ? QStringLiteral("saved") : QStringLiteral("refused")};
            return outcome.join(QLatin1Char('\n'));
        },
        failure);
    if (failure == CannotMount)
        QSKIP("This machine does not let a test bind a folder elsewhere");
    QVERIFY2(judged, qPrintable(QStringLiteral("the check's process ended with %1").arg(failure)));
    const QStringList expected = {
        problem, QString(problem).replace(QStringLiteral("it is in "), QStringLiteral("it is a link into ")),
        problem.isEmpty() ? QStringLiteral("saved") : QStringLiteral("refused")};
    QCOMPARE(judged->split(QLatin1Char('\n')), expected);
}

void TestPrivateFiles::groupsAreTheSystemsOwn_data()
{
    // The account whose primary group the folder gets; the folder is root's, and so is the process.
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("refused");
    QTest::newRow("root's group") << "root" << false;
    // "nobody" is in its group as its primary group only, which the group's entry does not list.
    QTest::newRow("nobody's group") << "nobody" << true;
}

// As the system's user database has them: a group that holds no account but root is root's alone.
void TestPrivateFiles::groupsAreTheSystemsOwn()
{
    QFETCH(QString, account);
    QFETCH(bool, refused);
    if (::geteuid() != 0)
        QSKIP("Only root can give a folder to another group");
    const passwd* entry = ::getpwnam(account.toLocal8Bit().constData());
    if (!entry || (refused && entry->pw_gid == 0))
        QSKIP("The system has no such account");
    const gid_t gid = entry->pw_gid;
    const group* named = ::getgrgid(gid);
    QVERIFY(named);
    const QString groupName = QString::fromLocal8Bit(named->gr_name);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/srv");
    const QByteArray native = QFile::encodeName(folder);
    QCOMPARE(::mkdir(native.constData(), 0700), 0);
    QCOMPARE(::chown(native.constData(), 0, gid), 0);
    QCOMPARE(::chmod(native.constData(), 02775), 0);
    QCOMPARE(PrivateFiles::judge(FolderItem(folder + QStringLiteral("/Vellodrin"))).problem,
             refused
                 ? QStringLiteral("it is in %1, a folder that the group %2 may change, which holds another "
                                  "account")
                       .arg(folder, groupName)
                 : QString());
}

void TestPrivateFiles::foldersAreMadeOnlyWhereNoOneElseMadeThem_data()
{
    // What stands at the path when the folder is to be made.
    QTest::addColumn<QString>("standing");
    QTest::addColumn<bool>("made");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("a folder of the user's own") << "folder" << true;
    QTest::newRow("a folder of another account's") << "another's folder" << false;
    QTest::newRow("a link to a folder of the user's own") << "link" << false;
    QTest::newRow("a file") << "file" << false;
}

// Another copy may have made the folder a moment ago; what another account made there meanwhile, in
// a folder every account may add to, is not the user's to take.
void TestPrivateFiles::foldersAreMadeOnlyWhereNoOneElseMadeThem()
{
    QFETCH(QString, standing);
    QFETCH(bool, made);
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    const QString path = data + QStringLiteral("/Vellodrin");
    if (standing == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(data));
    } else if (standing == QStringLiteral("another's folder")) {
        if (!OddFiles::makeFolderOfAnotherAccount(data))
            QSKIP("Only root can make a folder of another account's");
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), 0777), 0);
    } else if (standing == QStringLiteral("link")) {
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/mine")));
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/mine"), data));
    } else if (standing == QStringLiteral("file")) {
        TestFiles::write(FolderItem(data), "notes\n");
    }
    const QString before = OddFiles::describe(data);
    QCOMPARE(PrivateFiles::createFolder(FolderItem(data)), made);
    if (!made) {
        QCOMPARE(OddFiles::describe(data), before);
        return;
    }
    QVERIFY(PrivateFiles::createFolder(FolderItem(path)));
    QCOMPARE(TestFiles::modeOf(path), mode_t(0700));
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "TestPrivateFiles.moc"
