#pragma once

#include "platform/Window.h"

class Canvas;
class Label;
class PushButton;
class QGroupBox;

// The About window: icon, title and version, the partner line and the maker's web site.
class AboutWindow : public Window {
    Q_OBJECT
public:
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
