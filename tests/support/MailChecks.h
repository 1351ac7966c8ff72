#pragma once

#include <QString>
#include <QStringList>

// The Mail check runs in the background: these wait for its answer, within the tests' patience.

// Whether the check that runs now, if any, has answered.
bool waitForMailCheck();
// Asks MailRunning as a tick does, and gives the answer of the check that starts, once it has come,
// or the kept answer when none starts.
QString checkedMailRunning();
// The places the Mail check's script names as those its answer depends on, which the program
// watches; run on the spot, whatever answer the program keeps.
QStringList placesTheMailCheckNames();
