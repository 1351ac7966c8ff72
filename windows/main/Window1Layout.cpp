/*
 * Builds the main window in two steps: Layout sets its menu bar, size limits and frame buttons,
 * and CreateControls makes every control, registers it under its name with addControl, sets its
 * position and resize locks with place, and connects its signals to the Window1 handlers in the
 * other Window1 sources. Local lambdas hold the steps that labels, buttons, text fields and lists
 * share. The checklist lambdas read GroupBox1 when they are called, so every call to them must
 * come after GroupBox1 is created.
 */
#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/NamedPictures.h"
#include "app/Toolbar1.h"
#include "app/core/MailCheck.h"
#include "platform/core/HttpClient.h"
#include "platform/core/Timer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"

#include <QGroupBox>

namespace {

const QString RecipientHeading = QStringLiteral("Recipient e-mail addresses");
const QColor CheckMarkGreen(0x00, 0x80, 0x00);

} // namespace

void Window1::Layout()
{
    setMenuBar(&MenuBar1());
    // Minimum and maximum width are both 720, so the user can resize the content only in height,
    // from 460 up to 32000.
    setContentSize(720, 460);
    setMinimumContentSize(720, 460);
    setMaximumContentSize(720, 32000);
    setFrameButtons(true, true, false);
    setTitle(QString());
    setLaidOutVisible(true);
}

void Window1::CreateControls()
{
    QWidget* area = content();
    // Every label starts at text size 12 in the content area unless a parent is given; callers
    // that need another size, such as StaticText1, change it after the call. The text is read as
    // UTF-8 so that non-ASCII text such as the check mark survives.
    auto label = [&](Label*& control, const char* name, const char* text, int l, int t, int w, int h,
                     int locks = LockLeft | LockTop, QWidget* parent = nullptr) {
        control = new Label(QString::fromUtf8(text), parent ? parent : area);
        control->setTextSize(12);
        addControl(QLatin1String(name), control);
        place(control, l, t, w, h, locks);
    };
    // Every button is 76 by 20 and takes focus only from a click, so tabbing skips it; the caption
    // and tooltip are read as Latin-1.
    auto button = [&](PushButton*& control, const char* name, const char* caption, int l, int t, int locks,
                      const char* helpTag, bool enabled) {
        control = new PushButton(QString::fromLatin1(caption), area);
        control->setToolTip(QString::fromLatin1(helpTag));
        control->setEnabled(enabled);
        control->setFocusPolicy(Qt::ClickFocus);
        addControl(QLatin1String(name), control);
        place(control, l, t, 76, 20, locks);
    };
    auto field = [&](TextField*& control, const char* name, int l, int t, int w, int h) {
        control = new TextField(area);
        control->setFocusPolicy(Qt::ClickFocus);
        addControl(QLatin1String(name), control);
        place(control, l, t, w, h);
    };
    auto list = [&](ListBox*& control, const char* name, int columns, int l, int t, int w, int h) {
        control = new ListBox(columns, area);
        control->setFocusPolicy(Qt::ClickFocus);
        addControl(QLatin1String(name), control);
        place(control, l, t, w, h);
    };
    // Marks sit at x 130, where each checklist label ends (45 plus width 85), on the same top as
    // their label, and stay hidden until a handler shows them.
    auto checkMark = [&](Label*& control, const char* name, int top) {
        label(control, name, "\u221A", 130, top, 20, 20, LockLeft | LockTop, GroupBox1);
        control->setTextColor(CheckMarkGreen);
        control->hide();
    };
    auto checklistLabel = [&](Label*& control, const char* name, const char* text, int top) {
        label(control, name, text, 45, top, 85, 20, LockLeft | LockTop, GroupBox1);
        control->setWordWrap(true);
    };

    // Replies to the update check arrive in UpdateCheck_PageReceived, and failures arrive in
    // UpdateCheck_Error.
    UpdateCheck = new HttpClient(this);
    addControl(QStringLiteral("UpdateCheck"), UpdateCheck);
    connect(UpdateCheck, &HttpClient::error, this, &Window1::UpdateCheck_Error);
    connect(UpdateCheck, &HttpClient::pageReceived, this, &Window1::UpdateCheck_PageReceived);

    // The class keyword is needed because the member named Toolbar1 hides the class of the same
    // name.
    Toolbar1 = new class Toolbar1;
    addControl(QStringLiteral("Toolbar1"), Toolbar1);
    setToolbar(Toolbar1);
    Toolbar1->setLeft(760);
    Toolbar1->setTop(-18);
    Toolbar1->setWidth(100);
    Toolbar1->setHeight(60);
    Toolbar1->setVisible(true);
    connect(Toolbar1, &Toolbar::action, this, &Window1::Toolbar1_Action);

    // Top 440 plus height 20 puts the label on the bottom edge of the 460-high content, and the
    // bottom lock keeps it there as the height grows.
    label(StaticText1, "StaticText1", "Developer", 5, 440, 100, 20, LockLeft | LockBottom);
    StaticText1->setTextSize(11);
    StaticText1->setHelpTag(QStringLiteral("Click to go to software developer's website"));
    connect(StaticText1, &Label::mousePressed, this, &Window1::StaticText1_MouseDown);
    connect(StaticText1, &Label::mouseExited, this, &Window1::StaticText1_MouseExit);
    connect(StaticText1, &Label::mouseEntered, this, &Window1::StaticText1_MouseEnter);

    // Kept hidden: the toolbar's Preferences item and the Preferences menu item call its push, so
    // all of them run PrefButton1_Action.
    button(PrefButton1, "PrefButton1", "Preferences", 5, -52, 0, "", true);
    PrefButton1->hide();
    connect(PrefButton1, &PushButton::action, this, &Window1::PrefButton1_Action);

    field(WindowFieldA, "WindowFieldA", -35, 275, 22, 22);
    WindowFieldA->hide();

    // Accepted file types are registered only when the canvas's opened signal reaches
    // Canvas1_Open; a dropped file goes to TakeDocument through Canvas1_DropObject.
    Canvas1 = new Canvas(area);
    addControl(QStringLiteral("Canvas1"), Canvas1);
    place(Canvas1, 20, 20, 128, 128);
    Canvas1->setBackdrop(DropText());
    Canvas1->setHelpTag(QStringLiteral("Drag and drop a document file (.txt, .rtf, .rtfd)"));
    connect(Canvas1, &Canvas::opened, this, &Window1::Canvas1_Open);
    connect(Canvas1, &Canvas::dropObject, this, &Window1::Canvas1_DropObject);

    // Display fields: read-only rather than disabled, so that their text can be selected and copied.
    field(SourceFieldA1, "SourceFieldA1", 260, 20, 440, 22);
    SourceFieldA1->setReadOnly(true);

    label(StaticTextA1, "StaticTextA1", "Source:", 180, 22, 80, 22);

    button(ShowButtonA1, "ShowButtonA1", "Show", 536, 46, LockTop | LockRight,
           "Click to locate the selected source file", false);
    connect(ShowButtonA1, &PushButton::action, this, &Window1::ShowButtonA1_Action);

    Timer1 = new Timer(this, 2, 250);
    addControl(QStringLiteral("Timer1"), Timer1);
    connect(Timer1, &Timer::action, this, &Window1::Timer1_Action);

    // Recipients to pick from, filled by Listbox1a_Open from the stored rows or a query; the Add
    // buttons copy its addresses into Listbox1b, whose first cells SendButtonA1_Action sends to.
    list(Listbox1a, "Listbox1a", 1, 260, 145, 180, 200);
    Listbox1a->setHeadings({RecipientHeading});
    connect(Listbox1a, &ListBox::opened, this, &Window1::Listbox1a_Open);
    Listbox1a->setCellBackgroundPaintHandler(
        [this](Graphics& g, int row, int column) { return Listbox1a_CellBackgroundPaint(g, row, column); });

    label(StaticTextA2, "StaticTextA2", "Sender:", 180, 85, 80, 22);

    // Its entries are rebuilt from the stored senders each time it opens, and a change copies the
    // chosen sender into AddressFieldA1 and AddressFieldA2.
    PopupMenuA1 = new PopupMenu(area);
    PopupMenuA1->setFocusPolicy(Qt::ClickFocus);
    addControl(QStringLiteral("PopupMenuA1"), PopupMenuA1);
    place(PopupMenuA1, 260, 86, 240, 20);
    connect(PopupMenuA1, &PopupMenu::opened, this, &Window1::PopupMenuA1_Open);
    connect(PopupMenuA1, &PopupMenu::change, this, &Window1::PopupMenuA1_Change);

    // Placed at x 760, beyond the 720-wide content, so it stays out of view while PopupMenuA1_Open
    // loads the senders into it.
    list(Listbox0a, "Listbox0a", 1, 760, 50, 100, 100);

    label(StaticTextA4, "StaticTextA4", "Recipients:", 180, 145, 80, 22);

    list(Listbox1b, "Listbox1b", 1, 520, 145, 180, 200);
    Listbox1b->setHeadings({RecipientHeading});
    Listbox1b->setCellBackgroundPaintHandler(
        [this](Graphics& g, int row, int column) { return Listbox1b_CellBackgroundPaint(g, row, column); });

    // The button row sits 10 below the lists (top 145 plus height 200 is 345), and each button
    // starts 88 after the one before it (260 to 348, 520 to 608).
    button(AddButtonA1, "AddButtonA1", "Add", 260, 355, LockLeft | LockBottom,
           "Click to add the selected e-mail address to the right", false);
    connect(AddButtonA1, &PushButton::action, this, &Window1::AddButtonA1_Action);
    button(AddButtonA2, "AddButtonA2", "Add all", 348, 355, LockLeft | LockBottom,
           "Click to add all e-mail addresses to the right", false);
    connect(AddButtonA2, &PushButton::action, this, &Window1::AddButtonA2_Action);

    Canvas2 = new Canvas(area);
    addControl(QStringLiteral("Canvas2"), Canvas2);
    place(Canvas2, 450, 225, 60, 60, 0);

    button(DelButtonA1, "DelButtonA1", "Delete", 520, 355, LockLeft | LockBottom,
           "Click to delete the selected e-mail address", false);
    connect(DelButtonA1, &PushButton::action, this, &Window1::DelButtonA1_Action);
    button(DelButtonA2, "DelButtonA2", "Delete all", 608, 355, LockLeft | LockBottom,
           "Click to delete all e-mail addresses", false);
    connect(DelButtonA2, &PushButton::action, this, &Window1::DelButtonA2_Action);
    button(NewButtonA1, "NewButtonA1", "New", 520, 385, LockLeft | LockBottom,
           "Click to add a new e-mail address", true);
    connect(NewButtonA1, &PushButton::action, this, &Window1::NewButtonA1_Action);

    // Must be created before the checklist calls below, which use it as the parent of their
    // labels.
    GroupBox1 = new QGroupBox(QStringLiteral("Checklist"), area);
    addControl(QStringLiteral("GroupBox1"), GroupBox1);
    place(GroupBox1, 20, 200, 150, 160, 0);

    // Rows pair by top value, not by order of creation: Mail 240, Source 260, Sender 280, Subject
    // 300, Recipient 320.
    checklistLabel(StaticText0a, "StaticText0a", "Source", 260);
    checklistLabel(StaticText0b, "StaticText0b", "Sender", 280);
    checklistLabel(StaticText0d, "StaticText0d", "Recipient", 320);
    checkMark(StaticText10a, "StaticText10a", 260);
    checkMark(StaticText10b, "StaticText10b", 280);
    checkMark(StaticText10d, "StaticText10d", 320);
    checkMark(StaticText10c, "StaticText10c", 300);
    checklistLabel(StaticText0c, "StaticText0c", "Subject", 300);
    checkMark(StaticText10e, "StaticText10e", 240);
    checklistLabel(StaticText0e, "StaticText0e", "Mail", 240);

    Timer2 = new Timer(this, 2, 250);
    addControl(QStringLiteral("Timer2"), Timer2);
    connect(Timer2, &Timer::action, this, &Window1::Timer2_Action);
    connect(&App().mailCheck(), &MailCheck::answered, this, &Window1::MailCheck_Answered);

    // Starts disabled; SendButtonA1_Action disables it again while a send runs.
    button(SendButtonA1, "SendButtonA1", "Send", 342, 420, LockBottom, "", false);
    connect(SendButtonA1, &PushButton::action, this, &Window1::SendButtonA1_Action);

    label(StaticTextA3, "StaticTextA3", "Subject:", 180, 115, 80, 22);

    field(SubFieldA1, "SubFieldA1", 260, 115, 440, 22);
    // Unlike the other fields, the subject also takes focus from the keyboard.
    SubFieldA1->setFocusPolicy(Qt::StrongFocus);
    connect(SubFieldA1, &TextField::opened, this, &Window1::SubFieldA1_Open);
    SubFieldA1->setContextualClickHandler([this](const QPoint& at) { return SubFieldA1_MouseDown(at); });

    // Hidden: PopupMenuA1_Change writes the chosen sender's send-from text here, and
    // SendButtonA1_Action reads it, trimmed, as the message's sender.
    field(AddressFieldA1, "AddressFieldA1", 372, 50, 80, 22);
    AddressFieldA1->hide();
    field(MailFieldA1, "MailFieldA1", 180, 240, 22, 22);
    MailFieldA1->hide();

    // A hidden mirror kept row for row with PopupMenuA1: both start with a "- Choose one -" row,
    // so the popup's index r picks row r here, with address, full name and sender string.
    list(ListboxA1, "ListboxA1", 3, 20, 375, 150, 53);
    ListboxA1->setToolTip(QStringLiteral("Used to get Address/Full name with PopupMenuA1"));
    ListboxA1->hide();

    field(AddressFieldA2, "AddressFieldA2", 512, 85, 188, 22);
    AddressFieldA2->setReadOnly(true);
    AddressFieldA2->setContextualClickHandler(
        [this](const QPoint& at) { return AddressFieldA2_MouseDown(at); });

    button(LaunchButtonA1, "LaunchButtonA1", "Launch", 624, 46, LockTop | LockRight,
           "Click to launch the selected source file", false);
    connect(LaunchButtonA1, &PushButton::action, this, &Window1::LaunchButtonA1_Action);
    button(OpenButtonA1, "OpenButtonA1", "Open", 45, 155, LockLeft | LockTop, "Click to select a source file",
           true);
    connect(OpenButtonA1, &PushButton::action, this, &Window1::OpenButtonA1_Action);

    // Works as a one-shot command: ticking it clears the held source file, and CheckBoxA1_Action
    // unticks it again.
    CheckBoxA1 = new CheckBox(QStringLiteral("Drop"), area);
    CheckBoxA1->setToolTip(QStringLiteral("Click to drop the selected source file"));
    CheckBoxA1->setEnabled(false);
    CheckBoxA1->setFocusPolicy(Qt::ClickFocus);
    addControl(QStringLiteral("CheckBoxA1"), CheckBoxA1);
    place(CheckBoxA1, 260, 46, 70, 20);
    connect(CheckBoxA1, &CheckBox::action, this, &Window1::CheckBoxA1_Action);

    field(TopField1, "TopField1", -53, 250, 40, 22);
    TopField1->hide();
    field(LeftField1, "LeftField1", -53, 225, 40, 22);
    LeftField1->hide();
}
