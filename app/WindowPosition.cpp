/*
 * Works out where the main window goes and whether it can still be reached, and supplies the
 * limits and checks the preferences window applies to typed left and top values.
 */
#include "app/WindowPosition.h"

#include "platform/core/Text.h"
#include "platform/widgets/Screen.h"
#include "platform/widgets/Window.h"

#include <QMainWindow>

#include <algorithm>

namespace {
// How much of a title bar must be on the screen for the user to take hold of it.
constexpr int gripWidth = 100;
constexpr int titleBarHeight = 24;
} // namespace

QPoint DefaultWindowPosition(const Window& mainWindow)
{
    // For example, an available area 1440 wide starting at left 0 and a window 800 wide give x =
    // (1440 − 800) / 2 = 320.
    const double x = Screen::availableLeft() + double(Screen::availableWidth() - mainWindow.width()) / 2.0;
    const double y = Screen::availableTop() + double(Screen::availableHeight() - mainWindow.height()) / 2.0;
    if (mainWindow.left() < Screen::availableLeft() || mainWindow.top() < Screen::availableTop())
        return QPoint(480, 360);
    return QPoint(Text::toInt32(x), Text::toInt32(y));
}

bool TitleBarReachable(const Window& window)
{
    const QRect outer = window.frame()->frameGeometry();
    const QRect area = Screen::availableGeometry();
    // This is the width of the frame that overlaps the area: a frame from −950 to 49 over an area
    // from 0 to 1439 overlaps by 50, short of the 100 needed.
    const int inside = std::min(outer.right(), area.right()) - std::max(outer.left(), area.left()) + 1;
    return outer.top() >= area.top() && outer.top() + titleBarHeight <= area.bottom() + 1 &&
           inside >= std::min(outer.width(), gripWidth);
}

void KeepWithinReach(Window& window, const QPoint& fallback)
{
    if (TitleBarReachable(window))
        return;
    window.setLeft(fallback.x());
    window.setTop(fallback.y());
}

int MinimumWindowLeft()
{
    return 0;
}

int MaximumWindowLeft()
{
    return Screen::availableWidth();
}

int MinimumWindowTop()
{
    return 99;
}

int MaximumWindowTop()
{
    return Screen::availableHeight();
}

bool PositionTextPasses(const QString& text, int minimum, int maximum)
{
    // A dot or comma anywhere, as in "10.5", fails even when the text is numeric.
    if (text.isEmpty() || Text::inStr(text, QStringLiteral(".")) > 0 ||
        Text::inStr(text, QStringLiteral(",")) > 0 || !Text::isNumeric(text))
        return false;
    const double value = Text::val(text);
    return value >= minimum && value <= maximum;
}

QString PassingPositionText(const QString& text, int minimum, int maximum, int fallback)
{
    if (PositionTextPasses(text, minimum, maximum))
        return text;
    const int wanted = Text::isNumeric(text) ? Text::toInt32(Text::val(text)) : fallback;
    // std::max keeps the upper bound no lower than the lower one, as std::clamp requires, for
    // example when the screen is shorter than MinimumWindowTop.
    return Text::str(std::clamp(wanted, minimum, std::max(minimum, maximum)));
}
