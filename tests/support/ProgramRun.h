#pragma once

#include "platform/widgets/Screen.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/StandIn.h"
#include "tests/support/TestEnvironment.h"

#include <QRect>
#include <QStringList>

// The program started in this process as its entry routine starts it, in a temporary home, with
// dialogs, desktop and scripts answered by fakes; torn down again when it goes.
class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The support folder ("Vellodrin" in the temporary data home).
    QString supportFolder() const;
    QString settingsPath() const { return supportFolder() + QStringLiteral("/Preferences.txt"); }
    // Creates the support folder with these settings lines (each followed by a line end).
    void writeSettings(const QStringList& lines);
    QStringList readSettings() const;
    QString databasePath() const { return supportFolder() + QStringLiteral("/vellodrin"); }
    // The program's message for a database error, which names the database file.
    QString databaseError(int code, const QString& message) const;

    // Creates the address database before the program starts, holding these senders (address,
    // full name, sender string) and recipients. Nothing is written when a list is empty.
    void storeAddresses(const QList<QStringList>& senders, const QStringList& recipients);

    // Runs the start-up sequence, the address database opened ahead as the entry routine has it
    // (unless told not to); the event loop is left to the test.
    void start(bool openDatabaseAhead = true);

    TestEnvironment environment;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakeScripts scripts;
    // A screen of 1280 x 800 pixels, all of it available, unless the test changes it.
    StandIn<Screen::Area> screen{QRect(0, 0, 1280, 800)};

private:
    bool m_started = false;
};
