#include "app/App.h"

#include "app/Module1.h"
#include "app/WindowPosition.h"
#include "app/core/SettingsFile.h"

#include "platform/core/Text.h"
#include "platform/core/TimeLimitedCall.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Window.h"

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {
// File > Quit ends the program 2 seconds after saving, and a session's end allows 5: this leaves a
// second for closing the program's files.
constexpr auto endingWriteLimit = 2s;
} // namespace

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

QString App::SaveSettings(const SettingsTexts& texts)
{
    const QString path = dFdr2->absolutePath();
    QString error;
    bool saved = false;
    if (!isEnding()) {
        saved = WriteSettingsFile(*dFdr2, texts, error);
    } else {
        // What the write tells, should it end in time; otherwise it goes on by itself.
        struct Write {
            std::atomic_bool replacing = false;
            bool saved = false;
            QString error;
        };
        const auto write = std::make_shared<Write>();
        if (callWithin(endingWriteLimit, [write, file = *dFdr2, texts] {
                write->saved =
                    WriteSettingsFile(file, texts, write->error, [&write] { write->replacing = true; });
            })) {
            saved = write->saved;
            error = write->error;
        } else {
            error = QStringLiteral("the file system did not answer within %1 seconds")
                        .arg(std::chrono::seconds(endingWriteLimit).count());
            // Once the new file has begun to take the old one's place, either may be there now.
            if (write->replacing)
                return QStringLiteral("The settings may not have been saved to \"%1\": %2 while the new file "
                                      "took the place of the old one")
                    .arg(path, error);
        }
    }
    return saved ? QString()
                 : QStringLiteral("The settings could not be saved to \"%1\": %2").arg(path, error);
}
