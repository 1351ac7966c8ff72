#pragma once

#include <QPoint>
#include <QString>

class Window;

// The main window's default place: centred in the main screen's available area, or 480, 360 when
// the window lies left of or above that area.
QPoint DefaultWindowPosition(const Window& mainWindow);

// Whether the user can reach the window to move it: the top edge of its frame, where the title bar
// is, lies within the main screen's available area with room for a title bar below it, and at
// least a grip's width of it (all of it, for a narrower window) lies inside from left to right.
bool TitleBarReachable(const Window& window);
// Moves a window whose title bar is out of reach, a position saved for a screen that is gone, say,
// to the fallback.
void KeepWithinReach(Window& window, const QPoint& fallback);

// The lowest and highest left and top the preferences window's position check accepts.
int MinimumWindowLeft();
int MaximumWindowLeft();
int MinimumWindowTop();
int MaximumWindowTop();

// Whether a position text passes the check: a plain whole number within the limits.
bool PositionTextPasses(const QString& text, int minimum, int maximum);
// The text itself when it passes; otherwise the nearest value that passes, and for a text that is
// no number the fallback brought within the limits.
QString PassingPositionText(const QString& text, int minimum, int maximum, int fallback);
