/*
 * Fills MyText01 to MyText09 from the settings file, turns them into the start settings, and
 * places the main window from them.
 */
#include "app/App.h"

#include "app/Module1.h"
#include "app/WindowPosition.h"

#include "platform/core/Text.h"
#include "platform/core/TextInputStream.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Window.h"

void App::ReadSettings()
{
    // With no settings file set, the values already held are used; a file that is set but missing
    // or unreadable returns before the settings are built or the window is placed.
    if (dFdr2) {
        if (!dFdr2->exists())
            return;
        TextInputStream stream;
        if (!stream.open(*dFdr2)) {
            Dialogs::messageBox(QStringLiteral("The settings file ") + dFdr2->absolutePath() +
                                QStringLiteral(" could not be read: ") + stream.errorString() +
                                Text::endOfLine() + Text::endOfLine() +
                                QStringLiteral("The default settings are used."));
            return;
        }
        QString* const lines[] = {&MyText01, &MyText02, &MyText03, &MyText04, &MyText05,
                                  &MyText06, &MyText07, &MyText08, &MyText09};
        // The lines fill the nine fields in order; a file longer than nine lines starts over at
        // MyText01, so the last group read wins.
        while (!stream.eof()) {
            for (QString* line : lines)
                *line = Text::trim(stream.readLine() + Text::endOfLine());
        }
        stream.close();
    }

    m_startSettings = StartSettings::fromLines(
        {MyText01, MyText02, MyText03, MyText04, MyText05, MyText06, MyText07, MyText08, MyText09});
    // Built here, its subject taking the default subject from the settings just worked out.
    Window& mainWindow = m_windows.mainWindow();
    m_startSettings->resolvePosition(mainWindow);
    mainWindow.setLeft(m_startSettings->position.x());
    mainWindow.setTop(m_startSettings->position.y());
    // Only a saved position has a fallback; one whose title bar is out of reach moves to the
    // default place.
    if (m_startSettings->fallback)
        KeepWithinReach(mainWindow, *m_startSettings->fallback);
    // Module1 keeps where the window really ended up, after any such move.
    Module1::WindowLeft = mainWindow.left();
    Module1::WindowTop = mainWindow.top();

    MyValue07 = Text::toInt32(Text::val(MyText07));
}
