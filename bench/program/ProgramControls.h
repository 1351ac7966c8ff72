#pragma once

#include <QString>

#include <functional>

class QAbstractButton;

// Everything the benchmarks know of the program's windows: the controls a user works for each
// action and what the windows show. Kept in this one place so that a change to the windows means a
// change here only. The program must have been started (ProgramRun::start).
namespace ProgramControls {

// Processes events until the condition holds; false when it still does not after `milliseconds`.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000);

bool mainWindowShown();
bool preferencesShown();

// The button for each action; a click on it is what the user does.
QAbstractButton* addAllButton();
QAbstractButton* preferencesButton();
QAbstractButton* closePreferencesButton();
QAbstractButton* sendButton();

// The main window's state before a send: the document dropped, the first sender chosen, the subject.
bool takeDocument(const QString& path);
void chooseFirstSender();
void setSubject(const QString& subject);
int sendListCount();

} // namespace ProgramControls
