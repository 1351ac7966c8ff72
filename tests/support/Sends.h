#pragma once

#include <QStringList>

class Window1;

// Fills the main window in for a send: the document, the first stored sender, the subject and the
// recipients; then waits, with the tests' patience, until Send is usable. False when it does not
// become so.
bool fillInForSend(class Window1& window, const QString& document, const QString& subject,
                   const QStringList& recipients);

// Waits, with the tests' patience, until the send under way is over and told; false when it is not.
bool waitForSendToEnd(const class Window1& window);
// Presses Send as its handler runs, then waits for that send as above.
bool pressSendAndWait(class Window1& window);
