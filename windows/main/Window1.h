#pragma once

#include "app/core/AddressDatabase.h"
#include "app/core/QuitWhileSending.h"
#include "platform/core/BackgroundFileCall.h"
#include "platform/core/FolderItem.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/Window.h"

#include <QList>
#include <QPair>

#include <functional>
#include <memory>
#include <optional>

class Canvas;
class CheckBox;
class DragItem;
class Graphics;
class HttpClient;
class Label;
class ListBox;
class Mailing;
class PopupMenu;
class PushButton;
class QGroupBox;
class QString;
class RecordSet;
class TextField;
class Timer;
class ToolButton;
class Toolbar1;

// The main window: the source document, the sender, the subject, the stored and the send
// recipient lists, the checklist and Send.
class Window1 : public Window, private SendView {
    Q_OBJECT
public:
    // Controls, in creation order.
    HttpClient* UpdateCheck = nullptr;
    class Toolbar1* Toolbar1 = nullptr;
    Label* StaticText1 = nullptr;
    PushButton* PrefButton1 = nullptr;
    TextField* WindowFieldA = nullptr;
    Canvas* Canvas1 = nullptr;
    TextField* SourceFieldA1 = nullptr;
    Label* StaticTextA1 = nullptr;
    PushButton* ShowButtonA1 = nullptr;
    Timer* Timer1 = nullptr;
    ListBox* Listbox1a = nullptr;
    Label* StaticTextA2 = nullptr;
    PopupMenu* PopupMenuA1 = nullptr;
    ListBox* Listbox0a = nullptr;
    Label* StaticTextA4 = nullptr;
    ListBox* Listbox1b = nullptr;
    PushButton* AddButtonA1 = nullptr;
    PushButton* AddButtonA2 = nullptr;
    Canvas* Canvas2 = nullptr;
    PushButton* DelButtonA1 = nullptr;
    PushButton* DelButtonA2 = nullptr;
    PushButton* NewButtonA1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    Label* StaticText0a = nullptr;
    Label* StaticText0b = nullptr;
    Label* StaticText0d = nullptr;
    Label* StaticText10a = nullptr;
    Label* StaticText10b = nullptr;
    Label* StaticText10d = nullptr;
    Label* StaticText10c = nullptr;
    Label* StaticText0c = nullptr;
    Label* StaticText10e = nullptr;
    Label* StaticText0e = nullptr;
    Timer* Timer2 = nullptr;
    PushButton* SendButtonA1 = nullptr;
    Label* StaticTextA3 = nullptr;
    TextField* SubFieldA1 = nullptr;
    TextField* AddressFieldA1 = nullptr;
    TextField* MailFieldA1 = nullptr;
    ListBox* ListboxA1 = nullptr;
    TextField* AddressFieldA2 = nullptr;
    PushButton* LaunchButtonA1 = nullptr;
    PushButton* OpenButtonA1 = nullptr;
    CheckBox* CheckBoxA1 = nullptr;
    TextField* TopField1 = nullptr;
    TextField* LeftField1 = nullptr;

    // From Send until the user has read how the send went.
    bool isSending() const { return bool(m_mailing); }

    // Copies the rows of a query result into a list, field k into cell k - 1.
    void PopulateListBox(ListBox* list, RecordSet* rs);

    // Handlers wired to the controls' events.
    void UpdateCheck_Error(int code);
    void UpdateCheck_PageReceived(const QString& url, int status,
                                  const QList<QPair<QByteArray, QByteArray>>& headers,
                                  const QString& content);
    void Toolbar1_Action(ToolButton* item);
    bool StaticText1_MouseDown(int x, int y);
    void StaticText1_MouseExit();
    void StaticText1_MouseEnter();
    void PrefButton1_Action();
    void Canvas1_Open();
    void Canvas1_DropObject(const DragItem& obj, int action);
    void ShowButtonA1_Action();
    void Timer1_Action();
    void Listbox1a_Open();
    bool Listbox1a_CellBackgroundPaint(Graphics& g, int row, int column);
    void PopupMenuA1_Open();
    void PopupMenuA1_Change();
    bool Listbox1b_CellBackgroundPaint(Graphics& g, int row, int column);
    void AddButtonA1_Action();
    void AddButtonA2_Action();
    void DelButtonA1_Action();
    void DelButtonA2_Action();
    void NewButtonA1_Action();
    void Timer2_Action();
    // The Mail check that Timer2_Action started gave its answer, and why Mail cannot send.
    void MailCheck_Answered(const QString& answer, const QString& why);
    void SendButtonA1_Action();
    bool SubFieldA1_MouseDown(const QPoint& globalPos);
    void SubFieldA1_Open();
    bool AddressFieldA2_MouseDown(const QPoint& globalPos);
    void LaunchButtonA1_Action();
    void OpenButtonA1_Action();
    void CheckBoxA1_Action();

    // Window events and menu handlers.
    void AddMenuHandlers();
    void Event_Open();
    void Event_Resized();
    void Event_Resizing();
    void Event_EnableMenuItems();
    void Event_Moved();
    bool Event_CancelClose();
    void Event_Close();
    bool FileQuit_Action();
    bool HelpAbout_Action();
    bool HelpGuide_Action();
    bool HelpSupport_Action();
    bool HelpDownload_Action();
    bool HelpCheckUpdate_Action();
    bool HelpPrefs_Action();
    bool HelpWeb_Action();
    bool HelpMail_Action();
    bool HelpHistory_Action();
    bool FileOpen_Action();

protected:
    void onOpen() override { Event_Open(); }
    bool onCloseRequest() override { return !Event_CancelClose(); }
    void onClose() override { Event_Close(); }
    void onMoved() override { Event_Moved(); }
    void onResizing() override { Event_Resizing(); }
    void onResized() override { Event_Resized(); }
    void onEnableMenuItems() override { Event_EnableMenuItems(); }

private:
    template <typename T> friend class ImplicitInstance;
    Window1();
    ~Window1() override;

    void Layout();
    void CreateControls();
    // The preferences window and the dialogs know no window above them: this window tells them
    // what they need of it.
    void IntroduceToLowerWindows();
    void ShowMyFolder(const FolderItem& item);
    // The common tail of a drop and of a dialog choice.
    void TakeDocument(const FolderItem& item);
    void ChooseDocument();
    // What the window shows of the send under way; m_quitWhileSending decides.
    void sendEnded() override;
    void askToQuit(const QString& question) override;
    void updateQuestion(const QString& question) override;
    void withdrawQuestion() override;
    bool tell(const SendReport& report) override;
    void chime() override;
    void sendOver() override;
    // Tells of the recipients that a send which an earlier run did not tell to its end did not reach,
    // until the user has read it.
    void TellOfSendCutShort();
    // Fills a list with the rows read at start, when there are any, else with what the query gives
    // now; false (with the error shown once per window) when it gives nothing.
    bool LoadList(ListBox* list, const QString& sql, std::optional<QueryRows> readAtStart = std::nullopt);
    // Taken from the database when a list first asks, so that laying the window out overlaps the
    // reading.
    StoredAddressRows& StoredRows();
    // Loads a snapshot list of the preferences window: empty, with the reason, when the table could
    // not be read, so that its Close keeps the table as it is.
    QString LoadSnapshot(ListBox* list, const QString& sql);
    bool PopupEditMenu(const QPoint& globalPos);
    // Shows the checklist's marks, Mail's as MailFieldA1 holds it, and enables Send when all hold.
    void UpdateChecklist();
    // Has the document in SourceFieldA1 looked for in the background, unless a look is under way; the
    // answer updates what depends on it.
    void CheckSource();
    void SourceChecked(const QString& path, bool found);
    // Whether the document is there, as the latest look at its path found; a path not looked at yet
    // is that of a document just dropped or chosen, which was there a moment ago.
    bool SourceFound() const;
    // The buttons that act on the document.
    void EnableSourceButtons();

    std::optional<FolderItem> FItemA;
    // The stored lists as the database's opening at start read them, until the lists take them.
    std::optional<StoredAddressRows> m_storedRows;
    bool m_databaseErrorShown = false;
    // The send in progress, from Send until the user has read how it went, and what a quit meanwhile
    // does.
    std::unique_ptr<Mailing> m_mailing;
    std::unique_ptr<QuitWhileSending> m_quitWhileSending;
    // The question a quit asks while the send goes on.
    std::unique_ptr<PendingQuestion> m_quitQuestion;
    // The path of the document as last looked at, and whether it was found there.
    QString m_sourceChecked;
    bool m_sourceFound = false;
    // Last, so that it goes first and hands no answer back to a window being taken down.
    BackgroundFileCall m_sourceCheck;
};

// The main window's single instance, built on the first reference.
Window1& Window1();
