#pragma once

#include "platform/core/FolderItem.h"
#include "platform/widgets/Window.h"
#include "windows/preferences/AddressTab.h"

#include <functional>
#include <optional>

class CheckBox;
class Graphics;
class Label;
class ListBox;
class PushButton;
class QGroupBox;
class TabPanel;
class TextArea;
class TextField;
class Timer;

// The preferences window. It is built hidden when first needed and then lives for the rest of the
// run. Its controls show the program's settings (App::settings()) and write their changes there; the
// hidden flag fields beside the check boxes mirror the flags, and the snapshot lists hold the address
// tables as they stood when the window was opened.
class WindowP : public Window {
    Q_OBJECT
public:
    // Controls, in creation order.
    TabPanel* TabPanel1 = nullptr;
    PushButton* OpenButton = nullptr;
    Label* StaticText2 = nullptr;
    CheckBox* CheckBoxA1 = nullptr;
    TextField* AddressField = nullptr;
    // The hidden flag fields hold "1" or "0" as their check boxes stand, once a box has changed:
    // EditFieldA1 the update check at start, A2 the relaunch on Close, A3 starting the mail application
    // with a document, A4 the chime, A5 the default subject.
    TextField* EditFieldA1 = nullptr;
    Label* SystemText1 = nullptr;
    TextField* EditFieldA2 = nullptr;
    CheckBox* CheckBoxA2 = nullptr;
    PushButton* RestoreButtonE1 = nullptr;
    PushButton* ClearButtonE1 = nullptr;
    PushButton* AddButtonE2 = nullptr;
    ListBox* EmailListbox1 = nullptr;
    Timer* TimerE1 = nullptr;
    Label* StaticTextE1 = nullptr;
    Timer* TimerC1 = nullptr;
    PushButton* RestoreButtonC1 = nullptr;
    PushButton* ClearButtonC1 = nullptr;
    PushButton* RemoveButtonC1 = nullptr;
    PushButton* EditButtonC1 = nullptr;
    PushButton* AddButtonC2 = nullptr;
    PushButton* AddButtonC1 = nullptr;
    ListBox* EmailListbox2 = nullptr;
    Label* StaticTextC1 = nullptr;
    ListBox* EmailListbox0a = nullptr;
    ListBox* EmailListbox0b = nullptr;
    PushButton* RemoveButtonE1 = nullptr;
    CheckBox* CheckBoxA3 = nullptr;
    TextField* EditFieldA3 = nullptr;
    TextField* EditFieldA4 = nullptr;
    CheckBox* CheckBoxA4 = nullptr;
    CheckBox* CheckBoxA5 = nullptr;
    TextField* EditFieldA5 = nullptr;
    TextField* EditFieldA5a = nullptr;
    QGroupBox* GroupBoxB1 = nullptr;
    TextField* DefaultFieldA1 = nullptr;
    Label* StaticText7 = nullptr;
    PushButton* OpenButtonA1 = nullptr;
    PushButton* SetButtonA1 = nullptr;
    PushButton* CloseButton1 = nullptr;
    Timer* Timer2 = nullptr;
    Timer* Timer1 = nullptr;
    TextField* OkayField0 = nullptr;
    PushButton* EmailButton1 = nullptr;
    PushButton* AddressButton1 = nullptr;
    PushButton* AddButtonE1 = nullptr;
    PushButton* EditButtonE1 = nullptr;
    TextArea* TextAreaE1 = nullptr;
    TextArea* TextAreaE2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    Label* StaticText3 = nullptr;
    TextField* ExFieldA1 = nullptr;
    Label* StaticText4 = nullptr;
    TextField* ExFieldA2 = nullptr;
    PushButton* DefaultButtonA1 = nullptr;

    // Control event handlers.
    void OpenButton_Action();
    void CheckBoxA1_Action();
    void CheckBoxA1_Open();
    void CheckBoxA2_Action();
    void CheckBoxA2_Open();
    void CheckBoxA3_Action();
    void CheckBoxA3_Open();
    void CheckBoxA4_Action();
    void CheckBoxA4_Open();
    void CheckBoxA5_Action();
    void CheckBoxA5_Open();
    void OpenButtonA1_Action();
    void SetButtonA1_Action();
    void ExFieldA1_Open();
    void ExFieldA2_Open();
    // The fields that hold a setting's text hand each change to the settings.
    void EditFieldA5a_TextChange();
    void DefaultFieldA1_TextChange();
    void ExFieldA1_TextChange();
    void ExFieldA2_TextChange();
    void DefaultButtonA1_Action();
    void Timer2_Action();
    void Timer1_Action();
    void CloseButton1_Action();

    // The two address tabs, which work alike: each tab's handlers hand their step to its tab.
    AddressTab Email1Tab;
    AddressTab Email2Tab;
    void RestoreButtonE1_Action() { Email1Tab.Restore(); }
    void RestoreButtonC1_Action() { Email2Tab.Restore(); }
    void ClearButtonE1_Action() { Email1Tab.Clear(); }
    void ClearButtonC1_Action() { Email2Tab.Clear(); }
    void RemoveButtonE1_Action() { Email1Tab.RemoveSelected(); }
    void RemoveButtonC1_Action() { Email2Tab.RemoveSelected(); }
    void AddButtonE1_Action() { Email1Tab.AddNew(); }
    void AddButtonC1_Action() { Email2Tab.AddNew(); }
    void EditButtonE1_Action() { Email1Tab.EditSelected(); }
    void EditButtonC1_Action() { Email2Tab.EditSelected(); }
    void TimerE1_Action() { Email1Tab.FollowSelection(); }
    void TimerC1_Action() { Email2Tab.FollowSelection(); }
    bool EmailListbox1_CellBackgroundPaint(Graphics& g, int row, int column);
    bool EmailListbox2_CellBackgroundPaint(Graphics& g, int row, int column);

    // The imports from Mail and the address book.
    void AddButtonE2_Action();
    void EmailButton1_Action();
    void AddButtonC2_Action();
    void AddressButton1_Action();

    // Window events.
    void Event_Open();
    void Event_EnableMenuItems();

    // The main window, which this window stands in for while it shows: Close shows it again, and
    // its size decides the default position. This window knows no window above it: the main
    // window fills this in when it is built.
    static inline std::function<Window&()> MainWindow;

    // Writes "Preferences.txt" from the settings.
    void RecordSettings();
    // The position fields are checked before the window may close, and the user cannot reach them:
    // a value that fails the check is replaced by the nearest one that passes (a text that is no
    // number by the default position), so that Close can always be used.
    void KeepPositionFieldsPassing();

protected:
    void onOpen() override { Event_Open(); }
    void onEnableMenuItems() override { Event_EnableMenuItems(); }
    bool onCloseRequest() override;

private:
    template <typename T> friend class ImplicitInstance;
    WindowP();

    void Layout();
    void CreateControls();
    // Shows the settings in the controls and, when start-up placed the main window, places this one
    // there too.
    void ShowSettings();
    // Names the list each address dialog writes into, and this window as the one it sits over.
    void OpenDialogsOverThis();
    void CreateAddressTabs();
    void UpdateEmail1() { Email1Tab.Save(); }
    void UpdateEmail2() { Email2Tab.Save(); }
    // UpdateEmail1 and UpdateEmail2 in one transaction.
    void SaveAddressLists();
    // Tells, in one message, which lists Close did not save because they were never read.
    void ReportUnreadLists();

    std::optional<FolderItem> MyFolder;
};

// The single instance, built hidden on the first call.
WindowP& WindowP();
