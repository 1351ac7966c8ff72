#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/Module1.h"
#include "app/Toolbar1.h"
#include "app/WindowPosition.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"
#include "windows/preferences/WindowP.h"

void Window1::PrefButton1_Action()
{
    class WindowP& prefs = WindowP();
    // Raised by the toolbar's height, so that the two windows' title bars line up.
    prefs.setTop(Toolbar1->visible() ? Module1::WindowTop - toolbarHeight() : Module1::WindowTop);
    prefs.setLeft(Module1::WindowLeft);

    // The snapshots are the tables as they stand now; the shown lists start as copies of them, the
    // very copy that Restore makes.
    prefs.Email1Tab.ReadError = LoadSnapshot(prefs.EmailListbox0a, AddressTableQuery(AddressTable::Senders));
    prefs.RestoreButtonE1_Action();
    prefs.Email2Tab.ReadError =
        LoadSnapshot(prefs.EmailListbox0b, AddressTableQuery(AddressTable::Recipients));
    prefs.RestoreButtonC1_Action();

    // The screen may have changed since start-up, or no position was ever read.
    KeepWithinReach(prefs, DefaultWindowPosition(*this));
    prefs.KeepPositionFieldsPassing();
    hide();
    prefs.show();
}

QString Window1::LoadSnapshot(ListBox* list, const QString& sql)
{
    if (LoadList(list, sql))
        return QString();
    list->deleteAllRows();
    const EmbeddedDatabase& db = *App().myDB2;
    return db.errorMessage() + QStringLiteral(" (Database Error: ") + Text::str(db.errorCode()) +
           QLatin1Char(')');
}
