#include "windows/main/Window1.h"

#include "app/Module1.h"
#include "app/Toolbar1.h"
#include "platform/ListBox.h"
#include "windows/preferences/WindowP.h"

void Window1::PrefButton1_Action()
{
    class WindowP& prefs = WindowP();
    prefs.setTop(Toolbar1->visible() ? Module1::WindowTop - 56 : Module1::WindowTop);
    prefs.setLeft(Module1::WindowLeft);

    prefs.EmailListbox1->deleteAllRows();
    if (LoadList(prefs.EmailListbox0a, QStringLiteral("SELECT EAddress,FullName,AddName FROM Email1"))) {
        for (int i = 0; i < prefs.EmailListbox0a->listCount(); ++i) {
            prefs.EmailListbox1->addRow(prefs.EmailListbox0a->cell(i, 0));
            prefs.EmailListbox1->setCell(prefs.EmailListbox1->lastIndex(), 1,
                                         prefs.EmailListbox0a->cell(i, 1));
            prefs.EmailListbox1->setCell(prefs.EmailListbox1->lastIndex(), 2,
                                         prefs.EmailListbox0a->cell(i, 2));
        }
    } else {
        prefs.EmailListbox0a->deleteAllRows();
    }

    prefs.EmailListbox2->deleteAllRows();
    if (LoadList(prefs.EmailListbox0b, QStringLiteral("SELECT EAddress FROM Email2"))) {
        for (int i = 0; i < prefs.EmailListbox0b->listCount(); ++i)
            prefs.EmailListbox2->addRow(prefs.EmailListbox0b->cell(i, 0));
    } else {
        prefs.EmailListbox0b->deleteAllRows();
    }

    hide();
    prefs.show();
}
