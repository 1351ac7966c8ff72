#include "app/App.h"
#include "app/core/AddressDatabase.h"
#include "app/core/SupportFolder.h"
#include "platform/core/ProcessDeadline.h"
#include "platform/widgets/Dialogs.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QFont>

#include <algorithm>
#include <csignal>

using namespace std::chrono_literals;

namespace {

// What closing the program's files takes at most, when its event loop ended as late as the end of a
// session allows (a quit held up under a box).
constexpr auto closingAllowance = 500ms;

// Placing its windows is part of the program's job, which Wayland does not allow; when the session
// also offers an X display, the program runs there.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void setUpApplication()
{
    QApplication::setApplicationName(ProductName);
    QApplication::setDesktopFileName(QStringLiteral("vellodrin"));
    // The fixed layouts are drawn for 12-pixel text.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
}

// Says why the support folder is refused, and ends. Refused, the program may be running with another
// account's home (root under sudo without -H): without a session bus named in the environment, the
// accessibility of Qt's X11 platform would have libdbus start one for the box, writing into that home
// and outliving the program. The box needs no bus: libdbus knows no transport "disabled:", and gives
// up at once.
int refuse(int argc, char* argv[], const QString& refusal)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication qtApp(argc, argv);
    setUpApplication();
    Dialogs::messageBox(refusal);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // A write past the largest file the system allows (ulimit -f) then fails with EFBIG, which every
    // write checks and tells of, rather than ending the program without a word and a file half
    // written. Set before any thread starts, for all of them.
    std::signal(SIGXFSZ, SIG_IGN);
    preferX11();
    // Decided before Qt starts, so that nothing of a refused start reaches the session.
    const QString refusal = StartOpeningAddressDatabase();
    if (!refusal.isEmpty())
        return refuse(argc, argv, refusal);
    QApplication qtApp(argc, argv);
    setUpApplication();

    Startup();
    const int code = App().exec();
    // Closing the database, the lock and the socket may wait on a file system that stalls (a support
    // folder in a network home that hangs), and would hold the end of a session past its time.
    if (App().isEnding())
        endProcessAt(std::max(App().endingDeadline(), std::chrono::steady_clock::now() + closingAllowance),
                     code);
    Shutdown();
    return code;
}
