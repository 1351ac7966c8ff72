/*
 * Holds the program's settings as the texts a settings file gives and takes: the constructor turns
 * SettingsTexts into flags, a subject and a folder, and texts() turns them back, field by field.
 * Window moves are held apart and reach texts() only through keepMainWindowPosition().
 */
#include "app/core/Settings.h"

#include "app/core/SettingsFile.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"

namespace {

// A line is on when its numeric value is 1, so an empty line is off. Only a flag read on is set, as
// its check box set on would set it.
std::optional<bool> flagRead(const QString& line)
{
    // So "0", an empty line and any other value all leave the flag unset, which flagText() writes
    // back as an empty line.
    return Text::val(line) == 1 ? std::optional<bool>(true) : std::nullopt;
}

// An empty line or "0" stands for no folder and no subject.
bool isUnset(const QString& line)
{
    return line.isEmpty() || line == QLatin1String("0");
}

QString flagText(const std::optional<bool>& flag)
{
    return flag ? (*flag ? QStringLiteral("1") : QStringLiteral("0")) : QString();
}

} // namespace

Settings::Settings(const SettingsTexts& read)
    : m_left(read.left), m_top(read.top), m_updateCheck(flagRead(read.updateCheck)),
      m_requireRestart(flagRead(read.requireRestart)), m_launchMail(flagRead(read.launchMail)),
      m_chime(flagRead(read.chime)), m_MyValue07(Text::toInt32(Text::val(read.chime))),
      m_defaultSubjectOn(flagRead(read.defaultSubjectOn)),
      m_defaultSubject(isUnset(read.defaultSubject) ? QString() : read.defaultSubject)
{
    FolderItem folder = SpecialFolder::desktop();
    // A saved folder that is unset, cannot be resolved or no longer exists falls back to the
    // desktop, whose path texts() then writes back.
    if (!isUnset(read.defaultOpenFolder)) {
        if (const std::optional<FolderItem> saved = getFolderItem(read.defaultOpenFolder);
            saved && saved->exists())
            folder = *saved;
    }
    m_defaultOpenFolder = folder.absolutePath();
}

const Settings::Placement& Settings::place(const QPoint& defaultPlace)
{
    // Only when both coordinates are missing is the default taken and stored, so texts() writes
    // it; then the placement carries no second point, otherwise it carries the default alongside
    // the saved one.
    if (m_left.isEmpty() && m_top.isEmpty()) {
        m_left = Text::str(defaultPlace.x());
        m_top = Text::str(defaultPlace.y());
        m_placement = Placement{defaultPlace, std::nullopt};
    } else {
        m_placement = Placement{QPoint(Text::toInt32(Text::val(m_left)), Text::toInt32(Text::val(m_top))),
                                defaultPlace};
    }
    return *m_placement;
}

void Settings::mainWindowMoved(const QString& left, const QString& top)
{
    m_movedLeft = left;
    m_movedTop = top;
}

void Settings::keepMainWindowPosition()
{
    m_left = m_movedLeft;
    m_top = m_movedTop;
}

SettingsTexts Settings::texts() const
{
    return {
        .left = m_left,
        .top = m_top,
        .updateCheck = flagText(m_updateCheck),
        .defaultOpenFolder = m_defaultOpenFolder,
        .requireRestart = flagText(m_requireRestart),
        .launchMail = flagText(m_launchMail),
        .chime = flagText(m_chime),
        .defaultSubjectOn = flagText(m_defaultSubjectOn),
        .defaultSubject = m_defaultSubject,
    };
}
