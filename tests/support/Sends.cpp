#include "tests/support/Sends.h"

#include "tests/support/Patience.h"
#include "windows/main/Window1.h"

#include <QTest>

bool waitForSendToEnd(const class Window1& window)
{
    return QTest::qWaitFor([&window] { return !window.isSending(); }, Patience);
}

bool pressSendAndWait(class Window1& window)
{
    window.SendButtonA1_Action();
    return waitForSendToEnd(window);
}
