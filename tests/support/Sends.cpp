/*
 * Drives the main window through a send the way a user would: the fields are set and Send's
 * handler is called directly, and each step then polls with the tests' patience until Send becomes
 * enabled or isSending clears.
 */
#include "tests/support/Sends.h"

#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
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

bool fillInForSend(class Window1& window, const QString& document, const QString& subject,
                   const QStringList& recipients)
{
    window.SourceFieldA1->setText(document);
    window.PopupMenuA1->setListIndex(1);
    window.SubFieldA1->setText(subject);
    for (const QString& recipient : recipients)
        window.Listbox1b->addRow(recipient);
    return QTest::qWaitFor([&window] { return window.SendButtonA1->isEnabled(); }, Patience);
}
