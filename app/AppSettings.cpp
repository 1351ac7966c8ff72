#include "app/App.h"

#include "app/Module1.h"
#include "app/WindowPosition.h"
#include "app/core/SettingsFile.h"

#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Window.h"

#include <utility>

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
    m_settings = Settings(texts);
    // Built here, its subject taking the default subject from the settings just read.
    Window& mainWindow = m_windows.mainWindow();
    const Settings::Placement& placement = m_settings.place(DefaultWindowPosition(mainWindow));
    mainWindow.setLeft(placement.position.x());
    mainWindow.setTop(placement.position.y());
    if (placement.fallback)
        KeepWithinReach(mainWindow, *placement.fallback);
    Module1::WindowLeft = mainWindow.left();
    Module1::WindowTop = mainWindow.top();
}

void App::SaveSettings()
{
    if (const QString message = SaveSettingsFile(*dFdr2, m_settings.texts(), isEnding()); !message.isEmpty())
        Dialogs::messageBox(message);
}

void App::FileQuit()
{
    // While a send runs, the user chooses first: to quit once it is over, to stop it, or to stay.
    if (mayQuitNow([this] { FileQuit(); }))
        SaveAndQuit();
}

void App::SaveAndQuit()
{
    // The close box after File > Quit, or the other way round, saves once. A session that ends while
    // the box of a save that failed is up quits two seconds later, as from any other box.
    if (std::exchange(m_savingToQuit, true)) {
        if (isEnding() && !m_delayedQuit.isActive())
            m_delayedQuit.start();
        return;
    }
    m_settings.keepMainWindowPosition();
    SaveSettings();
    m_delayedQuit.start();
}

void App::onTerminate()
{
    // Before the settings are read there is nothing of the user's to save.
    if (m_opened)
        FileQuit();
    else
        Application::onTerminate();
}
