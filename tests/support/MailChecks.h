#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class FakeScripts;
class MailCheck;

// The Mail check runs in the background: these wait for its answer, within the tests' patience.

// Whether every call the program made on the file system in the background (the stamps of msmtp's
// files, the look at the document) has been handed back.
bool waitForFileCalls();
// Whether every check started under these scripts has answered, its stamps included.
bool waitForMailCheck(const FakeScripts& scripts);
// Asks the check as a tick does, and gives the answer the next tick gets once what this one started
// (the stamps of msmtp's files, and the script when they changed) is over.
QString tick(MailCheck& check, const FakeScripts& scripts);
// Asks the check as a tick does, when it is due to run its script (a new check, say), and gives the
// answer of that run once it has come.
QString checkedAnswer(MailCheck& check);
// The same answer, and why Mail cannot send as that run says it.
struct CheckedAnswer {
    QString answer;
    QString why;
};
CheckedAnswer checkedAnswerAndWhy(MailCheck& check);
// The places the Mail check's script names as those its answer depends on, which the program
// watches; run on the spot, whatever answer the program keeps.
QStringList placesTheMailCheckNames();

// A clock for a Mail check that moves only when the test moves it.
struct TestClock {
    std::chrono::steady_clock::time_point now{};
    std::function<std::chrono::steady_clock::time_point()> reader()
    {
        return [this] { return now; };
    }
};
