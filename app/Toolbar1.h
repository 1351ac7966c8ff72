#pragma once

#include "platform/widgets/Toolbar.h"

// The main window's toolbar: Preferences, a flexible space, Mail and Address Book.
class Toolbar1 : public Toolbar {
    Q_OBJECT
public:
    Toolbar1();

    ToolButton* ToolItemPreferences = nullptr;
    ToolButton* ToolItem1 = nullptr;
    ToolButton* ToolItemLaunch1 = nullptr;
    ToolButton* ToolItemLaunch2 = nullptr;
};
