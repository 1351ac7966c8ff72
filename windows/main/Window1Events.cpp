#include "windows/main/Window1.h"

#include "BuildSettings.h"
#include "app/App.h"
#include "app/Module1.h"
#include "app/Toolbar1.h"
#include "platform/core/HttpClient.h"
#include "platform/core/Text.h"
#include "platform/core/Thread.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/TextField.h"
#include "windows/preferences/WindowP.h"

#include <QCoreApplication>

#include <utility>

void Window1::Event_Open()
{
    setTitle(App().AppTitle);
    Toolbar1->setVisible(true);
    Toolbar1->setWidth(width());
    Toolbar1->setLeft(0);
    Toolbar1->setTop(0);
    if (const StartSettings* settings = App().startSettings(); settings && settings->updateCheck)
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
    SaveAndQuit();
}

bool Window1::FileQuit_Action()
{
    // While a send runs, the user chooses first: to quit once it is over, to stop it, or to stay.
    if (App().mayQuitNow([this] { FileQuit_Action(); }))
        SaveAndQuit();
    return false;
}

void Window1::SaveAndQuit()
{
    // The close box after File > Quit, or the other way round, or the end of the session while the
    // settings' box is up, must neither save nor quit twice.
    if (std::exchange(m_quitSaved, true))
        return;
    WindowP().ExFieldA1->setText(LeftField1->text());
    WindowP().ExFieldA2->setText(TopField1->text());
    WindowP().RecordSettings();
    ThreadQ1->start();
}

// The window may be closed and gone while this sleeps; nothing below touches it.
void Window1::ThreadQ1_Run()
{
    for (int pass = 1; pass >= 0; --pass) {
        Thread::sleep(1000);
        QCoreApplication::processEvents();
    }
    App().quit(0);
}
