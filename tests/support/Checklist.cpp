#include "tests/support/Checklist.h"

#include "tests/support/MailChecks.h"
#include "windows/main/Window1.h"

bool tickChecklist(class Window1& window, const FakeScripts& scripts)
{
    // A look that began before the test changed a file may answer for the file as it was.
    if (!waitForMailCheck(scripts))
        return false;
    window.Timer2_Action();
    return waitForMailCheck(scripts);
}
