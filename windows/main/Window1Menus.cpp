/*
 * Handles the Help and File menus, the toolbar and the developer label: Event_EnableMenuItems sets
 * the enabled state of each item named in a fixed table, and the help handlers open web pages
 * through showPage or show a window.
 */
#include "windows/main/Window1.h"

#include "BuildSettings.h"
#include "app/core/ScriptBridges.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MenuItem.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/Toolbar.h"
#include "windows/dialogs/AboutWindow.h"

#include <QUrl>

namespace {

// Base and path are joined with nothing between them, so each path starts with its own separator.
void showPage(const char* base, const char* path)
{
    Desktop::openUrl(QUrl(QString::fromUtf8(base) + QLatin1String(path)));
}

} // namespace

void Window1::Event_EnableMenuItems()
{
    // Items missing from the table keep whatever state they already have.
    const std::pair<const char*, bool> states[] = {
        {"HelpAbout", true},   {"HelpCheckUpdate", false}, {"HelpDownload", false}, {"HelpGuide", true},
        {"HelpSupport", true}, {"HelpWeb", true},          {"HelpHistory", true},   {"HelpMail", false},
        {"HelpPrefs", true},   {"FileNew", false},         {"FileOpen", true},      {"FileClose", false},
        {"FileSave", false},   {"FileSaveAs", false},
    };
    for (const auto& [name, enabled] : states)
        menuItem(QLatin1String(name))->setEnabled(enabled);
}

bool Window1::HelpAbout_Action()
{
    AboutWindow().show();
    return false;
}

bool Window1::HelpGuide_Action()
{
    showPage(BuildSettings::WebSite, "/quicktime/eng/vellodrin/usersguide.php");
    return false;
}

bool Window1::HelpSupport_Action()
{
    showPage(BuildSettings::SupportBlog, "/?p=1547");
    return false;
}

bool Window1::HelpDownload_Action()
{
    return false;
}

bool Window1::HelpCheckUpdate_Action()
{
    return false;
}

bool Window1::HelpPrefs_Action()
{
    // Pushing the hidden PrefButton1 runs PrefButton1_Action, the same path the toolbar's
    // Preferences item takes.
    PrefButton1->push();
    return false;
}

bool Window1::HelpWeb_Action()
{
    showPage(BuildSettings::WebSite, "/quicktime/eng/vellodrin.php");
    return false;
}

bool Window1::HelpMail_Action()
{
    return false;
}

bool Window1::HelpHistory_Action()
{
    showPage(BuildSettings::WebSite, "/quicktime/eng/vellodrin.php#history");
    return false;
}

void Window1::Toolbar1_Action(ToolButton* item)
{
    // Items are matched by name, and a name not listed does nothing.
    const QString name = item->name();
    if (name == QLatin1String("ToolItemPreferences"))
        PrefButton1->push();
    else if (name == QLatin1String("ToolItemLaunch1"))
        LaunchMail({});
    else if (name == QLatin1String("ToolItemLaunch2"))
        LaunchABook({});
}

void Window1::StaticText1_MouseEnter()
{
    StaticText1->showAsLink(true);
}

void Window1::StaticText1_MouseExit()
{
    StaticText1->showAsLink(false);
}

// Both mouse coordinates are ignored: a press anywhere on the label opens the website.
bool Window1::StaticText1_MouseDown(int, int)
{
    Desktop::openUrl(QUrl(QString::fromUtf8(BuildSettings::WebSite)));
    return true;
}
