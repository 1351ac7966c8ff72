#pragma once

class Window1;

// Waits, with the tests' patience, until the send under way is over and told; false when it is not.
bool waitForSendToEnd(const class Window1& window);
// Presses Send as its handler runs, then waits for that send as above.
bool pressSendAndWait(class Window1& window);
