#include "app/core/MailCheck.h"
#include "app/core/ScriptBridges.h"
#include "platform/core/ScriptService.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/FolderCopy.h"
#include "tests/support/MailChecks.h"
#include "tests/support/Patience.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <optional>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString fixtures = QStringLiteral(TEST_DATA_DIR "/mail");

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly))
        return false;
    return file.write(contents) == contents.size();
}

// The name the scripts fall back on when msmtp names none: the system account's.
QString systemFullName()
{
    const passwd* account = ::getpwuid(::getuid());
    const QString name = QString::fromUtf8(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    return name.isEmpty() ? QString::fromUtf8(account->pw_name) : name;
}
// The home folder the user database gives this user.
QString databaseHome()
{
    return QFile::decodeName(::getpwuid(::getuid())->pw_dir);
}

// Every place the scripts' msmtp reader may read, or start msmtp from, as it works them out from the
// environment it inherits: the system file, the two places of the user's file, then where the send
// looks for the executable.
QStringList placesOfTheScriptsReader()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-IB"), QStringLiteral("-c"),
                  QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import msmtpconfig as m; "
                                 "print(m.SYSTEM_FILE, *m.user_files(), *m.executables(), sep='\\n')"),
                  QStringLiteral(PACKAGE_DIR "/Resources/Scripts/common")});
    if (!python.waitForFinished(Patience) || python.exitCode() != 0)
        return {QStringLiteral("error: ") + QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A file far past the size of any msmtp configuration, with an account that could send at its start;
// sparse, so that it takes no room.
void makeHugeConfiguration(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write("account huge\nhost smtp.example.org\nfrom huge@example.org\n") > 0);
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();
    TestFiles::makeOld(path);
}

// A FIFO, old as msmtp's files are: read, it would block until something writes to it.
void makeOldFifo(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TestFiles::makeOld(path);
}
} // namespace

// The scripts behind the checklist's Mail item, the two imports and the two launch buttons, run
// through their bridges from the built package against configurations in a temporary home.
class TestMailScripts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void mailRunning_data();
    void mailRunning();
    void mailRunningPassesOverIrregularFiles_data();
    void mailRunningPassesOverIrregularFiles();
    void mailCheckOfAHomeItCannotNameWaits();
    void mailCheckAsksMsmtp_data();
    void mailCheckAsksMsmtp();
    void mailCheckThatCannotAskMsmtpWaits_data();
    void mailCheckThatCannotAskMsmtpWaits();
    void mailCheckWatchesTheFilesTheScriptsRead_data();
    void mailCheckWatchesTheFilesTheScriptsRead();
    void mailImport_data();
    void mailImport();
    void scriptsPassOverFifos_data();
    void scriptsPassOverFifos();
    void importsPassOverHugeConfiguration_data();
    void importsPassOverHugeConfiguration();
    void addressBookImport_data();
    void addressBookImport();
    void addressBookImportGivesTheAddressAlone_data();
    void addressBookImportGivesTheAddressAlone();
    void launchersStartApplicationsDetached_data();
    void launchersStartApplicationsDetached();

private:
    QString home() const { return m_env->path() + QStringLiteral("/home"); }
    QString homeFile() const { return home() + QStringLiteral("/.msmtprc"); }
    QString xdgFile() const { return m_env->configHome() + QStringLiteral("/msmtp/config"); }
    QString contactsFolder() const { return m_env->dataHome() + QStringLiteral("/contacts"); }
    bool installMsmtpConfig(const QString& fixture, const QString& path) const;
    // An executable msmtp of these lines, alone on PATH, or first when the rest of PATH follows.
    void putMsmtpOnPath(EnvironmentOverride& environment, const QString& script, bool first) const;

    std::optional<TestEnvironment> m_env;
    EnvironmentOverride m_overrides;
};

void TestMailScripts::initTestCase()
{
    m_env.emplace();
    QVERIFY(QDir().mkpath(home()));
    m_overrides.set("HOME", home().toUtf8());
    // Only the test's own desktop files and associations count, never the machine's.
    m_overrides.set("XDG_DATA_DIRS", (m_env->path() + QStringLiteral("/nowhere")).toUtf8());
    m_overrides.set("XDG_CONFIG_DIRS", (m_env->path() + QStringLiteral("/nowhere")).toUtf8());
    m_overrides.set("XDG_CURRENT_DESKTOP", QByteArray());
}

void TestMailScripts::cleanup()
{
    for (const QString& folder : {home(), m_env->configHome(), m_env->dataHome()}) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
    }
}

bool TestMailScripts::installMsmtpConfig(const QString& fixture, const QString& path) const
{
    if (fixture.isEmpty())
        return true;
    QFile source(fixtures + QStringLiteral("/msmtp/") + fixture);
    return source.open(QIODevice::ReadOnly) && writeFile(path, source.readAll());
}

void TestMailScripts::putMsmtpOnPath(EnvironmentOverride& environment, const QString& script,
                                     bool first) const
{
    const QString folder = m_env->path() + QStringLiteral("/bin");
    QVERIFY(writeFile(folder + QStringLiteral("/msmtp"), script.toUtf8()));
    QVERIFY(QFile::setPermissions(folder + QStringLiteral("/msmtp"), QFile::ReadOwner | QFile::ExeOwner));
    environment.set("PATH", first ? (folder + QLatin1Char(':')).toUtf8() + qgetenv("PATH") : folder.toUtf8());
}

void TestMailScripts::mailRunning_data()
{
    QTest::addColumn<QString>("xdgConfig");
    QTest::addColumn<QString>("homeConfig");
    QTest::addColumn<bool>("msmtpOnPath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no configuration") << ""
                                      << "" << true << "false";
    QTest::newRow("default through an alias") << "alias.conf"
                                              << "" << true << "true";
    QTest::newRow("from address in the defaults") << "from-in-defaults.conf"
                                                  << "" << true << "true";
    // Sending picks the account by the sender's address, so none needs to be the default.
    QTest::newRow("one account, no default") << "no-default.conf"
                                             << "" << true << "true";
    QTest::newRow("default account without from") << "default-without-from.conf"
                                                  << "" << true << "false";
    QTest::newRow("no account with both server and from") << "no-host.conf"
                                                          << "" << true << "false";
    QTest::newRow("~/.msmtprc") << ""
                                << "alias.conf" << true << "true";
    // msmtp reads ~/.msmtprc alone when it exists, whatever the XDG file holds.
    QTest::newRow("~/.msmtprc hides the XDG file") << "alias.conf"
                                                   << "no-host.conf" << true << "false";
    QTest::newRow("msmtp not installed") << "alias.conf"
                                         << "" << false << "false";
    QTest::newRow("second defaults section") << "defaults-reopened.conf"
                                             << "" << true << "false";
    QTest::newRow("account defined again") << "redefined.conf"
                                           << "" << true << "false";
    QTest::newRow("settings of two parents") << "parents.conf"
                                             << "" << true << "true";
    QTest::newRow("empty values") << "empty-values.conf"
                                  << "" << true << "false";
    QTest::newRow("CRLF line ends and tabs") << "crlf-tabs.conf"
                                             << "" << true << "true";
}

void TestMailScripts::mailRunning()
{
    QFETCH(QString, xdgConfig);
    QFETCH(QString, homeConfig);
    QFETCH(bool, msmtpOnPath);
    QFETCH(QString, expected);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    QVERIFY(installMsmtpConfig(xdgConfig, m_env->configHome() + QStringLiteral("/msmtp/config")));
    QVERIFY(installMsmtpConfig(homeConfig, home() + QStringLiteral("/.msmtprc")));
    EnvironmentOverride path;
    if (!msmtpOnPath)
        path.set("PATH", (m_env->path() + QStringLiteral("/nowhere")).toUtf8());

    MailCheck check;
    QCOMPARE(checkedAnswer(check), expected);
}

void TestMailScripts::mailRunningPassesOverIrregularFiles_data()
{
    using Change = std::function<void()>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");
    const auto linkHomeFile = [this](const QString& target) {
        QVERIFY(QFile::link(home() + target, homeFile()));
    };
    // The XDG file has an account that can send, which ~/.msmtprc hides.
    QTest::newRow("~/.msmtprc is a FIFO") << Change([this] { makeOldFifo(homeFile()); }) << "false";
    QTest::newRow("~/.msmtprc links to a FIFO") << Change([this, linkHomeFile] {
        makeOldFifo(home() + QStringLiteral("/fifo"));
        linkHomeFile(QStringLiteral("/fifo"));
    }) << "false";
    QTest::newRow("~/.msmtprc is a folder") << Change([this] {
        QVERIFY(QDir().mkpath(homeFile()));
        TestFiles::makeOld(homeFile());
    }) << "false";
    QTest::newRow("XDG file is a FIFO") << Change([this] {
        QVERIFY(QFile::remove(xdgFile()));
        makeOldFifo(xdgFile());
    }) << "false";
    // msmtp reads ~/.msmtprc alone, so the XDG file does not count.
    QTest::newRow("XDG file is a FIFO, ~/.msmtprc a file") << Change([this] {
        QVERIFY(QFile::remove(xdgFile()));
        makeOldFifo(xdgFile());
        QVERIFY(installMsmtpConfig(QStringLiteral("alias.conf"), homeFile()));
        TestFiles::makeOld(homeFile());
    }) << "true";
    // A link to nothing does not exist for msmtp, which reads the XDG file then.
    QTest::newRow("~/.msmtprc links to nothing")
        << Change([linkHomeFile] { linkHomeFile(QStringLiteral("/none")); }) << "true";
    // Read whole, it would take the check past its time limit.
    QTest::newRow("~/.msmtprc past the size limit")
        << Change([this] { makeHugeConfiguration(homeFile()); }) << "false";
    QTest::newRow("XDG file past the size limit")
        << Change([this] { makeHugeConfiguration(xdgFile()); }) << "false";
}

// A FIFO in place of a configuration file would block a reader until its time-out, at every tick, and
// a huge file would take it as long: the check takes either as holding no account at once, and its
// answer is kept like any other.
void TestMailScripts::mailRunningPassesOverIrregularFiles()
{
    QFETCH(std::function<void()>, change);
    QFETCH(QString, expected);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    QVERIFY(installMsmtpConfig(QStringLiteral("alias.conf"), xdgFile()));
    TestFiles::makeOld(xdgFile());
    change();
    FakeScripts scripts;
    scripts.setRealScripts({172});
    MailCheck check;

    QCOMPARE(checkedAnswer(check), expected);
    for (int ticks = 0; ticks < 3; ++ticks)
        QCOMPARE(tick(check, scripts), expected);
    QCOMPARE(scripts.runs(172).size(), 1);
}

// A home whose name holds a line break cannot be named on a line, so the check has no place to
// watch: it answers all the same, then holds its answer for a while rather than run at every tick.
void TestMailScripts::mailCheckOfAHomeItCannotNameWaits()
{
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    QVERIFY(installMsmtpConfig(QStringLiteral("alias.conf"), xdgFile()));
    TestFiles::makeOld(xdgFile());
    const QString oddHome = m_env->path() + QStringLiteral("/odd\nhome");
    QVERIFY(QDir().mkpath(oddHome));
    EnvironmentOverride environment;
    environment.set("HOME", QFile::encodeName(oddHome));
    QCOMPARE(placesTheMailCheckNames(), QStringList());
    FakeScripts scripts;
    scripts.setRealScripts({172});
    TestClock clock;
    MailCheck check(nullptr, clock.reader());

    QCOMPARE(checkedAnswer(check), QStringLiteral("true"));
    for (int ticks = 0; ticks < 8; ++ticks)
        QCOMPARE(tick(check, scripts), QStringLiteral("true"));
    QCOMPARE(scripts.runs(172).size(), 1);

    QVERIFY(QFile::remove(xdgFile()));
    clock.now += std::chrono::seconds(30);
    QCOMPARE(checkedAnswer(check), QStringLiteral("false"));
    QCOMPARE(scripts.runs(172).size(), 2);
}

void TestMailScripts::mailCheckAsksMsmtp_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("why");
    const QString account = QStringLiteral("account work\nhost smtp.example.org\nfrom ann@example.org\n");
    QTest::newRow("unknown command") << account + "garbage line\n"
                                     << "false"
                                     << "msmtp: %1: line 4: unknown command garbage";
    QTest::newRow("account it cannot resolve")
        << "account work : undefined\nhost smtp.example.org\nfrom ann@example.org\n"
        << "false"
        << "msmtp: %1: line 1: account undefined not (yet) defined";
    // msmtp reads both, and runs neither command: the eval line is a comment of the same length to it.
    QTest::newRow("password command") << account + "auth on\nuser ann\npasswordeval touch '%1'; echo secret\n"
                                      << "true"
                                      << "";
    QTest::newRow("eval command")
        << "account work\nhost smtp.example.org\n  eval touch '%1'; echo host other.example.org\n"
           "from ann@example.org\ngarbage line\n"
        << "false"
        << "msmtp: %1: line 5: unknown command garbage";
    QTest::newRow("eval command after a tab, CRLF line ends")
        << "account work\r\nhost smtp.example.org\r\neval\ttouch '%1'\r\nfrom ann@example.org\r\n"
        << "true"
        << "";
    QTest::newRow("msmtp accepts one of two accounts")
        << "account bad\nhost smtp.example.org\nfrom bad@example.org\ntls_key_file /key\n" + account << "true"
        << "";
    QTest::newRow("msmtp accepts no account")
        << account + "tls_key_file /key\n"
        << "false"
        << "msmtp: account work from %1: tls_key_file requires tls_cert_file";
}

// msmtp itself says whether it takes the configuration, in its own words about the user's file; it
// is never given a command it would run, and the check runs it only to read the file.
void TestMailScripts::mailCheckAsksMsmtp()
{
    QFETCH(QString, config);
    QFETCH(QString, expected);
    QFETCH(QString, why);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    const QString msmtp = QStandardPaths::findExecutable(QStringLiteral("msmtp"));
    QVERIFY(!msmtp.isEmpty());
    const QString marker = m_env->path() + QStringLiteral("/command-ran");
    const QString asked = m_env->path() + QStringLiteral("/msmtp-asked");
    QFile::remove(marker);
    QFile::remove(asked);
    EnvironmentOverride path;
    putMsmtpOnPath(path, QStringLiteral("#!/bin/sh\necho >> '%1'\nexec '%2' \"$@\"\n").arg(asked, msmtp),
                   true);
    QVERIFY(writeFile(homeFile(), config.arg(marker).toUtf8()));
    QVERIFY(QFile::setPermissions(homeFile(), QFile::ReadOwner | QFile::WriteOwner));

    MailCheck check;
    const CheckedAnswer answer = checkedAnswerAndWhy(check);
    QCOMPARE(answer.answer, expected);
    QCOMPARE(answer.why, why.arg(homeFile()));
    QVERIFY(QFile::exists(asked));
    QVERIFY(!QFile::exists(marker));
}

void TestMailScripts::mailCheckThatCannotAskMsmtpWaits_data()
{
    QTest::addColumn<QString>("msmtp");
    QTest::addColumn<QString>("why");
    QTest::newRow("msmtp cannot start") << "#!/nonexistent/interpreter\n"
                                        << "msmtp could not be asked: No such file or directory";
    QTest::newRow("msmtp ended by a signal") << "#!/bin/sh\nkill -KILL $$\n"
                                             << "msmtp was ended by signal 9";
}

// Nothing tells that Mail cannot send: the check holds no answer for a while, as one stopped at its
// limit does, rather than run at every tick.
void TestMailScripts::mailCheckThatCannotAskMsmtpWaits()
{
    QFETCH(QString, msmtp);
    QFETCH(QString, why);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    QVERIFY(installMsmtpConfig(QStringLiteral("alias.conf"), xdgFile()));
    TestFiles::makeOld(xdgFile());
    EnvironmentOverride path;
    putMsmtpOnPath(path, msmtp, false);
    TestFiles::makeOld(m_env->path() + QStringLiteral("/bin/msmtp"));
    FakeScripts scripts;
    scripts.setRealScripts({172});
    TestClock clock;
    MailCheck check(nullptr, clock.reader());

    const CheckedAnswer answer = checkedAnswerAndWhy(check);
    QCOMPARE(answer.answer, QString());
    QCOMPARE(answer.why, why);
    for (int ticks = 0; ticks < 4; ++ticks)
        QCOMPARE(tick(check, scripts), QString());
    QCOMPARE(scripts.runs(172).size(), 1);
    clock.now += std::chrono::seconds(30);
    tick(check, scripts);
    QCOMPARE(scripts.runs(172).size(), 2);
}

void TestMailScripts::mailCheckWatchesTheFilesTheScriptsRead_data()
{
    using Change = std::function<void(EnvironmentOverride&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expectedHome");
    QTest::newRow("HOME set") << Change([](EnvironmentOverride&) {}) << home();
    // An unset HOME leaves the home folder to the user database; the scripts take an empty one as
    // unset too, where msmtp would take the root folder, and hand msmtp the file they chose.
    QTest::newRow("HOME unset") << Change([](EnvironmentOverride& e) { e.unset("HOME"); }) << databaseHome();
    QTest::newRow("HOME empty") << Change([](EnvironmentOverride& e) { e.set("HOME", ""); })
                                << databaseHome();
    QTest::newRow("HOME and XDG_CONFIG_HOME unset") << Change([](EnvironmentOverride& e) {
        e.unset("HOME");
        e.unset("XDG_CONFIG_HOME");
    }) << databaseHome();
    QTest::newRow("XDG_CONFIG_HOME empty")
        << Change([](EnvironmentOverride& e) { e.set("XDG_CONFIG_HOME", ""); }) << home();
    QTest::newRow("PATH unset") << Change([](EnvironmentOverride& e) { e.unset("PATH"); }) << home();
    QTest::newRow("PATH with an empty entry")
        << Change([this](EnvironmentOverride& e) { e.set("PATH", (m_env->path() + "::/usr/bin").toUtf8()); })
        << home();
}

// The Mail check runs again only when a place it names changes, so it must name every file the
// scripts' reader (the check's, the imports' and the send's) can read or start; the program keeps no
// rule of its own.
void TestMailScripts::mailCheckWatchesTheFilesTheScriptsRead()
{
    QFETCH(std::function<void(EnvironmentOverride&)>, change);
    QFETCH(QString, expectedHome);
    EnvironmentOverride environment;
    // Not the machine's PATH, where an entry such as "/usr/bin/" gives the same file another spelling.
    environment.set("PATH", "/usr/local/bin:/usr/bin");
    change(environment);

    const QStringList files = placesTheMailCheckNames();
    QCOMPARE(files, placesOfTheScriptsReader());
    QCOMPARE(files.value(1), expectedHome + QStringLiteral("/.msmtprc"));
}

void TestMailScripts::mailImport_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<QString>("names");
    const QString system = systemFullName();
    QTest::newRow("accounts, aliases and names")
        << "accounts.conf"
        << "alice@example.org, bob@example.net, club@example.net"
        << QStringLiteral("Doe Jane, %1, Jürgen \"Jo\" Müller").arg(system);
    QTest::newRow("alias of the only account") << "alias.conf"
                                               << "alice@example.org" << system;
    // The same rule as the checklist's Mail item: an account without a server cannot send.
    QTest::newRow("no account with both server and from") << "no-host.conf"
                                                          << ""
                                                          << "";
    QTest::newRow("no configuration") << ""
                                      << ""
                                      << "";
}

void TestMailScripts::mailImport()
{
    QFETCH(QString, config);
    QFETCH(QString, addresses);
    QFETCH(QString, names);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    QVERIFY(installMsmtpConfig(config, m_env->configHome() + QStringLiteral("/msmtp/config")));

    const QString gotAddresses = Mail_EmailAddresses({});
    const QString gotNames = Mail_FullName({});
    QCOMPARE(gotAddresses, addresses);
    QCOMPARE(gotNames, names);
    // The import counts items by "," and cuts them at ", "; both must agree for names to stay
    // beside their addresses.
    QCOMPARE(gotNames.split(QLatin1Char(',')).size(), gotAddresses.split(QLatin1Char(',')).size());
    QCOMPARE(gotNames.split(QLatin1Char(',')).size(), gotNames.split(QStringLiteral(", ")).size());
}

void TestMailScripts::scriptsPassOverFifos_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<QString>("fifo");
    QTest::addColumn<QString>("expected");
    // The XDG file has accounts, which ~/.msmtprc hides; the Mail item's own cases are in
    // mailRunningPassesOverIrregularFiles.
    QTest::newRow("sender addresses") << 173 << homeFile() << "";
    QTest::newRow("sender names") << 174 << homeFile() << "";
    // The contacts folder is read all the same.
    QTest::newRow("contacts, khard's configuration")
        << 169 << m_env->configHome() + QStringLiteral("/khard/khard.conf")
        << "bob@example.net, bob.builder@example.com, JANE.DOE@EXAMPLE.ORG, jane@home.example, "
           "team@example.com, carol@example.com";
}

// A FIFO in place of a file the scripts read would block them until their time-out: they must take
// it as unreadable without opening it for a wait.
void TestMailScripts::scriptsPassOverFifos()
{
    QFETCH(int, script);
    QFETCH(QString, fifo);
    QFETCH(QString, expected);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    QVERIFY(installMsmtpConfig(QStringLiteral("alias.conf"),
                               m_env->configHome() + QStringLiteral("/msmtp/config")));
    QVERIFY(copyFolder(fixtures + QStringLiteral("/contacts"), contactsFolder()));
    QFile::remove(fifo);
    QVERIFY(QDir().mkpath(QFileInfo(fifo).path()));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const ScriptResult result = ScriptService::instance().run(script, {}, ScriptService::defaultTimeLimit);
    QVERIFY(!result.timedOut);
    QVERIFY2(result.ok, qPrintable(result.errorOutput));
    QCOMPARE(result.output, expected);
}

void TestMailScripts::importsPassOverHugeConfiguration_data()
{
    QTest::addColumn<int>("script");
    QTest::newRow("sender addresses") << 173;
    QTest::newRow("sender names") << 174;
}

// Preferences waits for the imports: a huge configuration, read whole, would hold it up for as long
// as reading takes. Its account counts as none, as for the Mail item; ~/.msmtprc hides the XDG file.
void TestMailScripts::importsPassOverHugeConfiguration()
{
    QFETCH(int, script);
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    QVERIFY(installMsmtpConfig(QStringLiteral("alias.conf"), xdgFile()));
    makeHugeConfiguration(homeFile());

    const ScriptResult result = ScriptService::instance().run(script, {}, ScriptService::defaultTimeLimit);
    QVERIFY2(result.ok, qPrintable(result.errorOutput));
    QCOMPARE(result.output, QString());
}

void TestMailScripts::addressBookImport_data()
{
    QTest::addColumn<bool>("withContacts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("contacts folder and khard's books")
        << true
        << "bob@example.net, bob.builder@example.com, JANE.DOE@EXAMPLE.ORG, jane@home.example, "
           "team@example.com, carol@example.com, zoe@example.com";
    QTest::newRow("no contacts") << false << "";
}

void TestMailScripts::addressBookImport()
{
    QFETCH(bool, withContacts);
    QFETCH(QString, expected);
    if (withContacts) {
        QVERIFY(copyFolder(fixtures + QStringLiteral("/contacts"), contactsFolder()));
        QVERIFY(copyFolder(fixtures + QStringLiteral("/khard/club"), home() + QStringLiteral("/books/club")));
        QVERIFY(writeFile(m_env->configHome() + QStringLiteral("/khard/khard.conf"),
                          "[addressbooks]\n[[club]]\npath = ~/books/*\n\n"
                          "[contact table]\npath = /not/an/address/book\n"));
    }
    QCOMPARE(AddressBookMail({}), expected);
}

void TestMailScripts::addressBookImportGivesTheAddressAlone_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name in quotes") << "EMAIL;TYPE=home:\"Jane D\" <jane.home@example.org>"
                                    << "jane.home@example.org";
    QTest::newRow("name") << "EMAIL;TYPE=work:Jane Doe <jane.work@example.org>"
                          << "jane.work@example.org";
    // One address each, never a row of its own for "Doe".
    QTest::newRow("comma in a quoted name") << "EMAIL:\"Doe, Jane\" <jane@example.org>"
                                            << "jane@example.org";
    QTest::newRow("escaped comma in a quoted name") << "EMAIL:\"Doe\\, Jane\" <jane@example.org>"
                                                    << "jane@example.org";
    QTest::newRow("escaped comma in a name") << "EMAIL:Doe\\, Jane <jane@example.org>"
                                             << "jane@example.org";
    QTest::newRow("angle brackets") << "EMAIL:<jane@example.org>"
                                    << "jane@example.org";
    QTest::newRow("comment") << "EMAIL:jane@example.org (home)"
                             << "jane@example.org";
    QTest::newRow("folded") << "EMAIL:Jane Doe\r\n  <jane@example.org>"
                            << "jane@example.org";
    QTest::newRow("no address") << "EMAIL:"
                                << "";
    // Not one address: left as it stands, for the send to refuse.
    QTest::newRow("two addresses") << "EMAIL:ann@example.org\\, bob@example.org"
                                   << "ann@example.org bob@example.org";
}

// A contact's address may come with a name, which the send would refuse: the import takes the
// address alone.
void TestMailScripts::addressBookImportGivesTheAddressAlone()
{
    QFETCH(QString, email);
    QFETCH(QString, expected);
    QVERIFY(
        writeFile(contactsFolder() + QStringLiteral("/friends/jane.vcf"),
                  ("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\n" + email + "\r\nEND:VCARD\r\n").toUtf8()));
    QCOMPARE(AddressBookMail({}), expected);
}

void TestMailScripts::launchersStartApplicationsDetached_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("associations");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("mail application")
        << true << "[Default Applications]\nx-scheme-handler/mailto=gone.desktop;fakemail.desktop\n"
        << QStringList{QStringLiteral("mail")};
    QTest::newRow("mail application by association")
        << true << "[Added Associations]\nx-scheme-handler/mailto=fakemail.desktop;\n"
        << QStringList{QStringLiteral("mail")};
    QTest::newRow("no mail application") << true << "" << QStringList();
    QTest::newRow("contacts application")
        << false << "[Default Applications]\ntext/vcard=fakebook.desktop\ninode/directory=fakefiles.desktop\n"
        << QStringList{QStringLiteral("book")};
    QTest::newRow("contacts folder") << false << "[Default Applications]\ninode/directory=fakefiles.desktop\n"
                                     << QStringList{QStringLiteral("files"), "file://" + contactsFolder()};
    QTest::newRow("nothing for contacts") << false << "" << QStringList();
}

void TestMailScripts::launchersStartApplicationsDetached()
{
    QFETCH(bool, mail);
    QFETCH(QString, associations);
    QFETCH(QStringList, expected);
    const QString app = m_env->path() + QStringLiteral("/fake-app");
    const QString launched = m_env->path() + QStringLiteral("/launched");
    QFile::remove(app);
    QFile::remove(launched);
    QVERIFY(QFile::copy(fixtures + QStringLiteral("/fake-app"), app));
    QVERIFY(QFile::setPermissions(app, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(contactsFolder()));
    const QString applications = m_env->dataHome() + QStringLiteral("/applications/");
    for (const QString& kind :
         {QStringLiteral("mail %u"), QStringLiteral("book %f"), QStringLiteral("files %U")}) {
        const QString entry =
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Fake\nExec=\"%1\" %2\n").arg(app, kind);
        QVERIFY(writeFile(applications + QStringLiteral("fake%1.desktop").arg(kind.section(' ', 0, 0)),
                          entry.toUtf8()));
    }
    QVERIFY(writeFile(m_env->configHome() + QStringLiteral("/mimeapps.list"), associations.toUtf8()));

    // Run as the bridges run them, but keeping the result, which they drop: a script that waited for
    // the application, which stays up for longer than the limit, would be stopped at the limit.
    const ScriptResult result =
        ScriptService::instance().run(mail ? 170 : 171, {}, ScriptService::defaultTimeLimit);
    QVERIFY(!result.timedOut);
    QVERIFY2(result.ok, qPrintable(result.errorOutput));

    if (expected.isEmpty()) {
        // The script has ended, and its start of an application returns only once that runs.
        QCOMPARE(Processes::withArgument(app), QList<pid_t>());
        QVERIFY(!QFile::exists(launched));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(launched), Patience);
    QFile file(launched);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const pid_t application = lines.takeFirst().toInt();
    QVERIFY(application > 0);
    // Its session of its own takes the application's wait along.
    ::kill(-application, SIGTERM);
    ::kill(application, SIGTERM);
    QCOMPARE(lines, expected);
    // Gone before the next case looks for one.
    QTRY_COMPARE_WITH_TIMEOUT(Processes::withArgument(app), QList<pid_t>(), Patience);
}

QTEST_GUILESS_MAIN(TestMailScripts)
#include "TestMailScripts.moc"
