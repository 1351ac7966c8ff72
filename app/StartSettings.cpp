/*
 * Turns the nine settings lines into typed start settings, and later settles the main window's
 * position from the saved left and top texts.
 */
#include "app/StartSettings.h"

#include "app/WindowPosition.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"

namespace {

// The reader's rule: a line is on when its numeric value is 1, so an empty line is off.
bool flagIsOn(const QString& line)
{
    // So "1" is on, and "2", "" or any text whose value is not 1 is off.
    return Text::val(line) == 1;
}

// An empty line or "0" stands for no folder and no subject.
bool isUnset(const QString& line)
{
    return line.isEmpty() || line == QLatin1String("0");
}

} // namespace

StartSettings StartSettings::fromLines(const SettingsLines& lines)
{
    StartSettings settings;
    settings.leftText = lines[0];
    settings.topText = lines[1];
    settings.updateCheck = flagIsOn(lines[2]);
    FolderItem folder = SpecialFolder::desktop();
    // The desktop stays unless the line names a folder that can still be found; a saved folder
    // that has since been removed falls back too.
    if (!isUnset(lines[3])) {
        if (const std::optional<FolderItem> saved = getFolderItem(lines[3]); saved && saved->exists())
            folder = *saved;
    }
    settings.defaultOpenFolder = folder.absolutePath();
    settings.requireRestart = flagIsOn(lines[4]);
    settings.launchMail = flagIsOn(lines[5]);
    settings.chime = flagIsOn(lines[6]);
    settings.defaultSubjectOn = flagIsOn(lines[7]);
    settings.defaultSubject = isUnset(lines[8]) ? QString() : lines[8];
    return settings;
}

void StartSettings::resolvePosition(const Window& mainWindow)
{
    const QPoint defaultPlace = DefaultWindowPosition(mainWindow);
    if (leftText.isEmpty() && topText.isEmpty()) {
        position = defaultPlace;
        leftText = Text::str(defaultPlace.x());
        topText = Text::str(defaultPlace.y());
        return;
    }
    // A saved position, even one with only one of the two texts set, keeps the default place as
    // the fallback for a title bar out of reach.
    position = QPoint(Text::toInt32(Text::val(leftText)), Text::toInt32(Text::val(topText)));
    fallback = defaultPlace;
}
