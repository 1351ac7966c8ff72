#include "app/AddressDatabase.h"
#include "app/App.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QFont>

namespace {

// Placing its windows is part of the program's job, which Wayland does not allow; when the session
// also offers an X display, the program runs there.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char* argv[])
{
    preferX11();
    StartOpeningAddressDatabase();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(ProductName);
    QApplication::setDesktopFileName(QStringLiteral("vellodrin"));
    // The fixed layouts are drawn for 12-pixel text.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    Startup();
    const int code = App().exec();
    Shutdown();
    return code;
}
