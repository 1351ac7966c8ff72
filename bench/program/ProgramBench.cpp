// The program itself, started in this process as its entry routine starts it and worked through
// its windows' controls as a user works them. Prints one JSON line.
//
//   vellodrin-bench-program lists DATABASE
//       Add all, Preferences and Close: the time of each (the click and the events it leaves) and
//       the resident memory after the three.
//   vellodrin-bench-program send DATABASE DOCUMENT MSMTP_CONFIG MAILBOX
//       Send to every stored recipient through the real scripts and msmtp: the time from the click
//       until the server has every message and no script runs any more.

#include "../common/ProgramFiles.h"
#include "../common/ResidentMemory.h"
#include "ProgramControls.h"
#include "platform/core/ScopedOverride.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/ProgramRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int sendTimeLimitMilliseconds = 15 * 60 * 1000;

int fail(const QString& message)
{
    std::fprintf(stderr, "vellodrin-bench-program: %s\n", qPrintable(message));
    return 1;
}

bool startProgram(ProgramRun& run, const QString& database)
{
    QDir().mkpath(run.supportFolder());
    if (!QFile::copy(database, run.supportFolder() + QLatin1Char('/') + ProgramFiles::databaseFileName))
        return false;
    run.writeSettings(ProgramFiles::settingsLines);
    run.start();
    return ProgramControls::waitUntil(ProgramControls::mainWindowShown);
}

// Milliseconds from the click to the end of the events it caused; -1 when the button never became
// usable.
double timedClick(QAbstractButton* button)
{
    if (!ProgramControls::waitUntil([button] { return button->isEnabled(); }))
        return -1;
    QElapsedTimer clock;
    clock.start();
    button->click();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

bool hasChildProcesses()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task) + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

int lists(const QString& database)
{
    ProgramRun run;
    if (!startProgram(run, database))
        return fail(QStringLiteral("the program did not start"));
    const double addAll = timedClick(ProgramControls::addAllButton());
    const int added = ProgramControls::sendListCount();
    const double preferences = timedClick(ProgramControls::preferencesButton());
    const bool preferencesOpened = ProgramControls::preferencesShown();
    const double close = timedClick(ProgramControls::closePreferencesButton());
    if (addAll < 0 || added == 0 || preferences < 0 || !preferencesOpened || close < 0 ||
        !ProgramControls::mainWindowShown() || !run.dialogs.messages().isEmpty())
        return fail(QStringLiteral("the list actions did not complete: ") + run.dialogs.messages().join(' '));
    std::printf("{\"addAllMs\": %.3f, \"preferencesMs\": %.3f, \"closeMs\": %.3f, \"rssKiB\": %ld}\n", addAll,
                preferences, close, residentKiB(getpid()));
    return 0;
}

int send(const QString& database, const QString& document, const QString& msmtpConfig, const QString& mailbox)
{
    ProgramRun run;
    // The real scripts, not the run's stand-ins.
    ScopedOverride<ScriptService> realScripts(nullptr);
    EnvironmentOverride home;
    home.set("HOME", run.environment.path().toUtf8());
    const QString configFolder = run.environment.configHome() + QStringLiteral("/msmtp");
    if (!QDir().mkpath(configFolder) || !QFile::copy(msmtpConfig, configFolder + QStringLiteral("/config")))
        return fail(QStringLiteral("cannot install the msmtp configuration"));
    if (!startProgram(run, database))
        return fail(QStringLiteral("the program did not start"));

    if (!ProgramControls::takeDocument(document))
        return fail(QStringLiteral("the program refused the document ") + document);
    ProgramControls::chooseFirstSender();
    ProgramControls::setSubject(QStringLiteral("Quarterly report"));
    if (timedClick(ProgramControls::addAllButton()) < 0)
        return fail(QStringLiteral("Add all never became usable"));
    const int recipients = ProgramControls::sendListCount();
    QAbstractButton* send = ProgramControls::sendButton();
    if (!ProgramControls::waitUntil([send] { return send->isEnabled(); }, 30000))
        return fail(QStringLiteral("Send never became usable (is the Mail item on?)"));

    const QDir received(mailbox + QStringLiteral("/new"));
    QElapsedTimer clock;
    clock.start();
    send->click();
    const bool ended = ProgramControls::waitUntil(
        [&] { return int(received.entryList(QDir::Files).size()) >= recipients && !hasChildProcesses(); },
        sendTimeLimitMilliseconds);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (!ended || !run.dialogs.messages().isEmpty())
        return fail(QStringLiteral("the send did not complete: ") + run.dialogs.messages().join(' '));
    std::printf("{\"sendMs\": %.3f, \"messages\": %d}\n", elapsed, recipients);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // As the program's entry routine sets them up.
    QApplication::setApplicationName(QStringLiteral("Vellodrin"));
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("lists"))
        return lists(arguments.at(1));
    if (arguments.size() == 5 && arguments.at(0) == QLatin1String("send"))
        return send(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4));
    return fail(QStringLiteral("usage: vellodrin-bench-program lists DATABASE | send DATABASE DOCUMENT "
                               "MSMTP_CONFIG MAILBOX"));
}
