#include "app/App.h"

#include "app/Module1.h"
#include "app/WindowPosition.h"
#include "app/core/SettingsFile.h"

#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Window.h"

void App::ReadSettings()
{
    SettingsTexts texts;
    if (dFdr2) {
        QString error;
        std::optional<SettingsTexts> read = ReadSettingsFile(*dFdr2, error);
        if (!read) {
            // With no file yet (a link to nothing included) the windows keep what their layouts
            // give; a link loop, or a chain too long to follow, is named as any unreadable file.
            if (error.isEmpty())
                return;
            Dialogs::messageBox(QStringLiteral("The settings file ") + dFdr2->absolutePath() +
                                QStringLiteral(" could not be read: ") + error + Text::endOfLine() +
                                Text::endOfLine() + QStringLiteral("The default settings are used."));
            return;
        }
        texts = std::move(*read);
    }
    MyText01 = texts.left;
    MyText02 = texts.top;
    MyText03 = texts.updateCheck;
    MyText04 = texts.defaultOpenFolder;
    MyText05 = texts.requireRestart;
    MyText06 = texts.launchMail;
    MyText07 = texts.chime;
    MyText08 = texts.defaultSubjectOn;
    MyText09 = texts.defaultSubject;
    MyValue07 = Text::toInt32(Text::val(MyText07));

    m_startSettings = StartSettings::fromTexts(texts);
    // Built here, its subject taking the default subject from the settings just worked out.
    Window& mainWindow = m_windows.mainWindow();
    m_startSettings->resolvePosition(DefaultWindowPosition(mainWindow));
    mainWindow.setLeft(m_startSettings->position.x());
    mainWindow.setTop(m_startSettings->position.y());
    if (m_startSettings->fallback)
        KeepWithinReach(mainWindow, *m_startSettings->fallback);
    Module1::WindowLeft = mainWindow.left();
    Module1::WindowTop = mainWindow.top();
}
