#pragma once

#include "platform/widgets/Window.h"

#include <functional>

class Canvas;
class Label;
class ListBox;
class PushButton;
class TextField;
class Timer;

// What a dialog gets from the window that opens it. The dialogs know no window above them: the
// opener fills in its dialog's when it is built.
struct AddressDialogOpener {
    // The list the dialog writes into.
    std::function<ListBox*()> targetList;
    // The window the dialog sits over, centred, just below its top.
    std::function<const Window&()> placedOver;
};

// What the add-address and the edit-address dialogs have in common: one typed address checked
// every quarter second against the target list; Cancel and a confirming button that Escape and
// Return push; a place just below the top of the window the opener names (the preferences window);
// and the menus that make no sense over a dialog turned off.
class AddressDialog : public Window {
    Q_OBJECT
public:
    TextField* EditField1 = nullptr;
    Label* StaticText1 = nullptr;
    PushButton* CancelButton1 = nullptr;
    Timer* Timer1 = nullptr;
    Canvas* Canvas1 = nullptr;

    void CancelButton1_Action();
    virtual void Timer1_Action() = 0;
    void Event_Open();
    bool Event_KeyDown(const QString& key);
    void Event_EnableMenuItems();

protected:
    // The typed row is the line of EditField1; the buttons and the picture keep their distance
    // below it.
    AddressDialog(const AddressDialogOpener& opener, const QString& title, int height, int typedRowTop);

    ListBox* TargetList() const { return m_opener.targetList(); }

    // The controls in the order in which a dialog creates them.
    void CreateTypedRow(const QString& label);
    PushButton* CreateConfirmButton(const char* name, const QString& caption);
    void CreateTimerAndCanvas();
    TextField* CreateField(const char* name, int left, int top, int width);
    Label* CreateLabel(const char* name, const QString& text, int left, int top);

    // Addresses differ only when more than their letter case differs.
    static bool SameAddress(const QString& a, const QString& b);
    static bool LooksLikeAddress(const QString& text);
    static int CountInList(const QString& text, const ListBox* list);

    void onOpen() override { Event_Open(); }
    bool onKeyDown(const QString& key) override { return Event_KeyDown(key); }
    void onEnableMenuItems() override { Event_EnableMenuItems(); }

private:
    PushButton* CreateButton(const char* name, const QString& caption, int left);

    AddressDialogOpener m_opener;
    int m_typedRowTop;
    PushButton* m_confirmButton = nullptr;
};
