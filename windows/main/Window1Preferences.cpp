#include "windows/main/Window1.h"

#include "app/Module1.h"
#include "app/Toolbar1.h"
#include "platform/ListBox.h"
#include "windows/preferences/WindowP.h"

void Window1::PrefButton1_Action()
{
    class WindowP& prefs = WindowP();
    // Raised by the toolbar's height, so that the two windows' title bars line up.
    prefs.setTop(Toolbar1->visible() ? Module1::WindowTop - toolbarHeight() : Module1::WindowTop);
    prefs.setLeft(Module1::WindowLeft);

    // The snapshots are the tables as they stand now; the shown lists start as copies of them, the
    // very copy that Restore makes.
    if (!LoadList(prefs.EmailListbox0a, QStringLiteral("SELECT EAddress,FullName,AddName FROM Email1")))
        prefs.EmailListbox0a->deleteAllRows();
    prefs.RestoreButtonE1_Action();
    if (!LoadList(prefs.EmailListbox0b, QStringLiteral("SELECT EAddress FROM Email2")))
        prefs.EmailListbox0b->deleteAllRows();
    prefs.RestoreButtonC1_Action();

    // The screen may have changed since start-up, or no position was ever read.
    prefs.KeepPositionFieldsPassing();
    hide();
    prefs.show();
}
