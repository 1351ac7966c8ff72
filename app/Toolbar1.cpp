/*
 * Builds the main window's toolbar from four buttons, each made by appendItem, owned by the
 * toolbar and kept as a pointer in a member.
 */
#include "app/Toolbar1.h"

#include "app/NamedPictures.h"

namespace {

ToolButton* appendItem(Toolbar& toolbar, const char* name, int style, const char* caption,
                       const char* helpTag, const NamedPicture* icon)
{
    auto button = std::make_unique<ToolButton>();
    ToolButton* item = button.get();
    item->setName(QString::fromLatin1(name));
    item->setStyle(style);
    item->setEnabled(true);
    item->setCaption(QString::fromLatin1(caption));
    item->setHelpTag(QString::fromLatin1(helpTag));
    // A null icon, as for ToolItem1, leaves the button without one; otherwise the named picture is
    // called for its image.
    if (icon)
        item->setIcon((*icon)());
    // The toolbar takes ownership; the raw pointer handed back is what the members keep.
    toolbar.append(std::move(button));
    return item;
}

} // namespace

Toolbar1::Toolbar1()
{
    ToolItemPreferences =
        appendItem(*this, "ToolItemPreferences", 0, "Preferences", "Click to open Preferences", &prefs);
    ToolItem1 = appendItem(*this, "ToolItem1", 5, "Untitled", "", nullptr);
    ToolItemLaunch1 = appendItem(*this, "ToolItemLaunch1", 0, "Mail", "Click to launch Mail", &ToolMail);
    ToolItemLaunch2 =
        appendItem(*this, "ToolItemLaunch2", 0, "Address Book", "Click to launch Address Book", &ToolABook);
}
