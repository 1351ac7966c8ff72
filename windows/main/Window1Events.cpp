#include "windows/main/Window1.h"

#include "BuildSettings.h"
#include "app/App.h"
#include "app/Module1.h"
#include "app/Toolbar1.h"
#include "platform/core/HttpClient.h"
#include "platform/core/Text.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/TextField.h"

void Window1::Event_Open()
{
    setTitle(App().AppTitle);
    Toolbar1->setVisible(true);
    Toolbar1->setWidth(width());
    Toolbar1->setLeft(0);
    Toolbar1->setTop(0);
    if (App().settings().updateCheck())
        UpdateCheck->get(QString::fromUtf8(BuildSettings::UpdateCheckURL));
    Module1::WindowLeft = left();
    Module1::WindowTop = top();
    TellOfSendCutShort();
}

void Window1::Event_Moved()
{
    Module1::WindowLeft = left();
    Module1::WindowTop = top();
    LeftField1->setText(Text::str(left()));
    TopField1->setText(Text::str(top()));
    // Quit saves the position from these fields, as the last move left them.
    App().settings().mainWindowMoved(LeftField1->text(), TopField1->text());
}

void Window1::Event_Resizing()
{
    Listbox1a->resize(Listbox1a->width(), height() - 260);
    Listbox1b->resize(Listbox1b->width(), height() - 260);
}

void Window1::Event_Resized()
{
    Event_Resizing();
}

// While a send runs, closing the window quits, which asks first: the window stays until the send is
// over, or for good when the user keeps the program running.
bool Window1::Event_CancelClose()
{
    return !App().mayQuitNow([this] { close(); });
}

void Window1::Event_Close()
{
    App().SaveAndQuit();
}

bool Window1::FileQuit_Action()
{
    App().FileQuit();
    return false;
}
