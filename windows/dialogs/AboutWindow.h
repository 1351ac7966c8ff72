#pragma once

#include "platform/widgets/Window.h"

#include <functional>

class Canvas;
class Label;
class PushButton;
class QGroupBox;

// What About gets from the window it belongs to. About knows no window above it: the owner fills
// this in when it is built.
struct AboutWindowOwner {
    // The window About sits over, centred, their frames' tops in line; Close shows it again.
    std::function<Window&()> window;
    // Whether that window shows its toolbar, which lies above its content.
    std::function<bool()> toolbarShown;
    // Told that About has opened (true) or closed (false).
    std::function<void(bool open)> aboutOpen;
};

// The About window: icon, title and version, the partner line and the maker's web site.
class AboutWindow : public Window {
    Q_OBJECT
public:
    // Filled in by the main window when it is built.
    static inline AboutWindowOwner Owner;

    QGroupBox* GroupBox1 = nullptr;
    Label* StaticText1 = nullptr;
    Label* StaticText2 = nullptr;
    Canvas* Canvas1 = nullptr;
    Label* StaticText0 = nullptr;
    Label* StaticText3 = nullptr;
    Label* StaticText4 = nullptr;
    PushButton* CloseAbout = nullptr;

    bool StaticText3_MouseDown(int x, int y);
    void StaticText3_Open();
    void StaticText3_MouseEnter();
    void StaticText3_MouseExit();
    void CloseAbout_Action();
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();

protected:
    void onOpen() override { Event_Open(); }
    void onClose() override { Event_Close(); }
    void onEnableMenuItems() override { Event_EnableMenuItems(); }

private:
    template <typename T> friend class ImplicitInstance;
    AboutWindow();
};

AboutWindow& AboutWindow();
