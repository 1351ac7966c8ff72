#pragma once

#include <QSize>

class ProgramRun;
class Window;

// Each kind of window the program shows, opened as the user opens it (the program started with a
// recipient in its table, its main window in front), with what its frame should offer.
struct ProgramWindow {
    const char* name;
    // Opens the window; nullptr when the window it opens from did not come to the front.
    Window* (*open)();
    // The window a dialog belongs to; nullptr for the main window and Preferences.
    Window* (*owner)();
    bool closeBox;
    bool minimizeBox;
    bool maximizeBox;
    // The content area's size limits; a fixed window has one size.
    QSize minimum;
    QSize maximum;
};

extern const ProgramWindow MainWindowFrame;
extern const ProgramWindow PreferencesFrame;
extern const ProgramWindow SendListAddFrame;
extern const ProgramWindow RecipientAddFrame;
extern const ProgramWindow RecipientEditFrame;
extern const ProgramWindow AboutFrame;

// All of the above, in that order.
extern const ProgramWindow* const AllProgramWindows[6];

// Starts the program as the openers expect it; false when its main window did not come to the front.
bool startForProgramWindows(ProgramRun& run);
// Opens the window and waits until it shows; nullptr when it did not.
Window* openShown(const ProgramWindow& window);
