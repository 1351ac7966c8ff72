/*
 * Reaches the controls of the program's main and preferences windows through Window1() and
 * WindowP() and works them from code as a user would by hand. waitUntil keeps the program's event
 * loop running while it checks a condition, and the other functions rely on it so that each click
 * or change is fully handled before anything is read back.
 */
#include "ProgramControls.h"

#include "platform/widgets/Canvas.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Drops.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace ProgramControls {

// The condition is checked before any event is handled, so one already true returns at once. The
// deadline is only looked at between 5 ms ticks, so a wait can overrun it by one tick; the default
// 10000 ms allows about 2000 checks.
bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    // A running event loop, woken every few milliseconds to look: the program's own events are
    // handled the moment they come, as in the real program.
    const QDeadlineTimer deadline(milliseconds);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        loop.exec();
    }
    return true;
}

bool mainWindowShown()
{
    return Window1().isVisible();
}

bool preferencesShown()
{
    return WindowP().isVisible();
}

QAbstractButton* addAllButton()
{
    return Window1().AddButtonA2;
}

QAbstractButton* preferencesButton()
{
    return Window1().PrefButton1;
}

QAbstractButton* closePreferencesButton()
{
    return WindowP().CloseButton1;
}

QAbstractButton* sendButton()
{
    return Window1().SendButtonA1;
}

bool takeDocument(const QString& path)
{
    // Hands the file to the main window's canvas as a drop; false when the drop was not taken.
    return dropFiles(Window1().Canvas1, {path});
}

void chooseFirstSender()
{
    Window1().PopupMenuA1->setListIndex(1);
}

void setSubject(const QString& subject)
{
    Window1().SubFieldA1->setText(subject);
}

int sendListCount()
{
    return Window1().Listbox1b->listCount();
}

} // namespace ProgramControls
