/*
 * Describes each program window for frame tests and opens it as a user would. Each ProgramWindow
 * pairs an opener, which pushes buttons or calls actions on the program's windows, with its owner,
 * the expected title-bar boxes and the content size limits. startForProgramWindows prepares
 * settings and one recipient so that the openers find what they need, and openShown waits until
 * the opened window is visible and exposed.
 */
#include "tests/support/ProgramWindows.h"

#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/dialogs/AboutWindow.h"
#include "windows/dialogs/Window1a.h"
#include "windows/dialogs/WindowP1b.h"
#include "windows/dialogs/WindowP2b.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QMainWindow>
#include <QTest>

namespace {

Window* mainWindow()
{
    return &Window1();
}

Window* preferencesWindow()
{
    return &WindowP();
}

Window* openPreferences()
{
    Window1().PrefButton1->push();
    // Only Preferences is waited on until it is active, because the recipient openers act on it
    // right after.
    return QTest::qWaitForWindowActive(WindowP().frame(), Patience) ? &WindowP() : nullptr;
}

Window* openSendListAdd()
{
    Window1().NewButtonA1->push();
    return &Window1a();
}

Window* openRecipientAdd()
{
    if (!openPreferences())
        return nullptr;
    WindowP().AddButtonC1_Action();
    return &WindowP1b();
}

Window* openRecipientEdit()
{
    if (!openPreferences())
        return nullptr;
    // Row 0 is the single recipient stored by startForProgramWindows.
    WindowP().EmailListbox2->setListIndex(0);
    WindowP().EditButtonC1_Action();
    return &WindowP2b();
}

Window* openAbout()
{
    Window1().HelpAbout_Action();
    return &AboutWindow();
}

} // namespace

// Fields in order: name, opener, owner, close, minimize and maximize boxes, then minimum and
// maximum content size. The main window is 720 wide with a height free from 460 to 32000; every
// other window has one fixed size.
const ProgramWindow MainWindowFrame{"main window", mainWindow, nullptr,    true,
                                    true,          false,      {720, 460}, {720, 32000}};
const ProgramWindow PreferencesFrame{"Preferences", openPreferences, nullptr,    false,
                                     false,         false,           {680, 480}, {680, 480}};
const ProgramWindow SendListAddFrame{
    "adding to the send list", openSendListAdd, mainWindow, true, false, false, {380, 120}, {380, 120}};
const ProgramWindow RecipientAddFrame{
    "adding a recipient", openRecipientAdd, preferencesWindow, true, false, false, {380, 120}, {380, 120}};
const ProgramWindow RecipientEditFrame{
    "editing a recipient", openRecipientEdit, preferencesWindow, true, false, false, {380, 145}, {380, 145}};
const ProgramWindow AboutFrame{"About", openAbout, mainWindow, false, false, false, {456, 500}, {456, 500}};

const ProgramWindow* const AllProgramWindows[6] = {&MainWindowFrame,   &PreferencesFrame,   &SendListAddFrame,
                                                   &RecipientAddFrame, &RecipientEditFrame, &AboutFrame};

bool startForProgramWindows(ProgramRun& run)
{
    run.writeSettings({"100", "200", "", "", "", "", "", "", ""});
    // One recipient and no senders, so the recipient list has a row for the edit opener.
    run.storeAddresses({}, {"r0@example.com"});
    run.start();
    // The main window must be visible and then active before any opener pushes its buttons.
    return QTest::qWaitFor([] { return Window1().isVisible(); }, Patience) &&
           QTest::qWaitForWindowActive(Window1().frame(), Patience);
}

Window* openShown(const ProgramWindow& window)
{
    Window* opened = window.open();
    // The checks run in order and stop at the first failure, so an opener that returned nullptr is
    // never waited on.
    if (!opened || !QTest::qWaitFor([opened] { return opened->isVisible(); }, Patience) ||
        !QTest::qWaitForWindowExposed(opened->frame(), Patience))
        return nullptr;
    return opened;
}
