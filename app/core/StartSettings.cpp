/*
 * Turns the texts read from the settings file into a StartSettings in two steps. fromTexts works
 * out the flags, the open folder and the subject before any window exists. resolvePosition fills
 * in the position later, once the main window's default place is known. The only state the two
 * steps share is leftText and topText, which fromTexts copies and resolvePosition reads and may
 * overwrite.
 */
#include "app/core/StartSettings.h"

#include "app/core/SettingsFile.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"

namespace {

// The reader's rule: a line is on when its numeric value is 1, so an empty line is off.
bool flagIsOn(const QString& line)
{
    return Text::val(line) == 1;
}

// An empty line or "0" stands for no folder and no subject.
bool isUnset(const QString& line)
{
    return line.isEmpty() || line == QLatin1String("0");
}

} // namespace

StartSettings StartSettings::fromTexts(const SettingsTexts& texts)
{
    StartSettings settings;
    settings.leftText = texts.left;
    settings.topText = texts.top;
    settings.updateCheck = flagIsOn(texts.updateCheck);
    // The Desktop is the answer unless the file names a folder that can be found and exists now.
    FolderItem folder = SpecialFolder::desktop();
    if (!isUnset(texts.defaultOpenFolder)) {
        if (const std::optional<FolderItem> saved = getFolderItem(texts.defaultOpenFolder);
            saved && saved->exists())
            folder = *saved;
    }
    settings.defaultOpenFolder = folder.absolutePath();
    settings.requireRestart = flagIsOn(texts.requireRestart);
    settings.launchMail = flagIsOn(texts.launchMail);
    settings.chime = flagIsOn(texts.chime);
    settings.defaultSubjectOn = flagIsOn(texts.defaultSubjectOn);
    settings.defaultSubject = isUnset(texts.defaultSubject) ? QString() : texts.defaultSubject;
    return settings;
}

void StartSettings::resolvePosition(const QPoint& defaultPlace)
{
    // Only when both lines are empty does the default place win; a file with left "100" and top ""
    // still takes the saved route below.
    if (leftText.isEmpty() && topText.isEmpty()) {
        position = defaultPlace;
        leftText = Text::str(defaultPlace.x());
        topText = Text::str(defaultPlace.y());
        return;
    }
    position = QPoint(Text::toInt32(Text::val(leftText)), Text::toInt32(Text::val(topText)));
    // A saved position keeps the default place as where a window goes when its title bar is out of
    // reach.
    fallback = defaultPlace;
}
