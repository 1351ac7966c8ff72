#pragma once

#include "platform/widgets/MenuItem.h"

// The program's one menu bar: File, Edit, Style and Help. Windows find its items by Name.
class MenuBar1 : public MenuBar {
    Q_OBJECT
public:
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();

private:
    friend MenuBar1& MenuBar1();
    MenuBar1();
};

// The single instance, built on the first call.
MenuBar1& MenuBar1();

class Window;
// While any window but the main window is frontmost, Preferences, Quit and the File and Help
// menus are off.
void DisableMainMenus(const Window& window);
