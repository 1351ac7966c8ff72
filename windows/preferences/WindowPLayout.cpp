/*
 * Builds the preferences window's frame and every control in it. Layout fixes the menu bar, title
 * and an unresizable 680 by 480 content area, and CreateControls then fills the five tab pages and
 * the content through a local Builder. Builder names each control, sets its text size, places it
 * and connects its handler to a WindowP member. Controls meant to stay out of view are hidden or
 * placed outside the content area. The address list buttons take their captions and help tags from
 * the shared ListButton constants.
 */
#include "windows/preferences/WindowP.h"

#include "app/MenuBar1.h"
#include "platform/core/Timer.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TabPanel.h"
#include "platform/widgets/TextArea.h"
#include "platform/widgets/TextField.h"

#include <QApplication>
#include <QGroupBox>
#include <QTabBar>

namespace {

// Text sizes are those of a 72-dpi screen, where a point is a pixel; the layout's pixel
// positions were made for text of that size.
constexpr int Size12 = 12;
// The framework's default text size: the application font.
constexpr int DefaultSize = 0;

// Every timer made here is built with this same mode and period.
constexpr int TimerMode = 2;
constexpr int TimerPeriod = 250;

// Heading colours: green for the restart notice on Settings1, blue for the two address list
// headings.
const QColor Green(0x00, 0x80, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);

// Starts from the application font for this widget, so DefaultSize keeps that font's size while
// any other value sets the pixel size; Size12 gives 12-pixel text.
void setTextSize(QWidget* widget, int size)
{
    // Set explicitly either way, so that a control never takes its container's size.
    QFont font = QApplication::font(widget);
    if (size != DefaultSize)
        font.setPixelSize(size);
    widget->setFont(font);
}

// The buttons beside the address lists: both tabs have them, with the same captions, help tags and
// size. Edit and Remove start disabled, until a row is selected.
struct ListButton {
    // Caption and help tag are UTF-8 text, turned into strings when the button is made.
    const char* caption;
    const char* helpTag;
    bool enabled = true;
};
// Restore, Clear and Remove show on both address tabs; Edit and AddNew show only on E-mail 2,
// because their E-mail 1 buttons are hidden outside the content.
constexpr ListButton Restore{"Restore", "Click to restore e-mail addresses from the last change"};
constexpr ListButton Clear{"Clear", "Click to clear the list"};
constexpr ListButton Remove{"Remove", "Click to remove the selected e-mail address", false};
constexpr ListButton Edit{"Edit", "Click to edit the selected e-mail address", false};
constexpr ListButton AddNew{"Add New", "Click to add a new e-mail address to the list"};

// Adds the controls to the window in creation order, each under its name, at its place in window
// coordinates.
class Builder {
public:
    // Holds the window by reference, so the Builder must not outlive it; here it lives only for
    // one CreateControls call.
    explicit Builder(class WindowP& window) : m_window(window) {}

    // Registers the control under its name, gives it its text size, then places it by the
    // rectangle's x, y, width and height. It returns the pointer with its own type so the caller
    // can go on setting it up.
    template <typename T> T* add(T* control, const char* name, const QRect& area, int textSize)
    {
        m_window.addControl(QLatin1String(name), control);
        setTextSize(control, textSize);
        m_window.place(control, area.x(), area.y(), area.width(), area.height());
        return control;
    }

    // Buttons take focus only by click, so Tab passes over them. The handler is a WindowP member
    // connected to the button's action signal and run on this window. An empty help tag gives an
    // empty tool tip, as for Close.
    PushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& area,
                       const char* helpTag, void (WindowP::*handler)(), int textSize = Size12)
    {
        auto* button = add(new PushButton(QString::fromUtf8(caption), parent), name, area, textSize);
        button->setToolTip(QString::fromUtf8(helpTag));
        button->setFocusPolicy(Qt::ClickFocus);
        QObject::connect(button, &PushButton::action, &m_window, handler);
        return button;
    }

    // Every list button is 80 by 20 with its top-left at the given point and uses Size12 text. The
    // kind's enabled flag is applied after creation.
    PushButton* listButton(QWidget* parent, const char* name, const ListButton& kind, QPoint at,
                           void (WindowP::*handler)())
    {
        PushButton* button =
            this->button(parent, name, kind.caption, {at, QSize(80, 20)}, kind.helpTag, handler);
        button->setEnabled(kind.enabled);
        return button;
    }

    // Check boxes are always Size12 and click-focus only. The caller connects their handlers,
    // because each box has both an action and an opened handler.
    CheckBox* checkBox(QWidget* parent, const char* name, const char* caption, const QRect& area)
    {
        auto* box = add(new CheckBox(QString::fromUtf8(caption), parent), name, area, Size12);
        box->setFocusPolicy(Qt::ClickFocus);
        return box;
    }

    // Only the fields the user types into are in the tab chain; they also take the larger text.
    TextField* field(QWidget* parent, const char* name, const QRect& area, bool typedByUser = false)
    {
        // For example, EditFieldA5a and the two position fields pass true (Size12, StrongFocus),
        // while the hidden flag fields pass false (application font, ClickFocus).
        auto* field = add(new TextField(parent), name, area, typedByUser ? Size12 : DefaultSize);
        field->setFocusPolicy(typedByUser ? Qt::StrongFocus : Qt::ClickFocus);
        return field;
    }

    // Labels default to Size12; StaticText7 passes DefaultSize to match the rest of its group box.
    Label* label(QWidget* parent, const char* name, const char* text, const QRect& area,
                 int textSize = Size12)
    {
        return add(new Label(QString::fromUtf8(text), parent), name, area, textSize);
    }

    // A centred, coloured label, always Size12 because it goes through label's default.
    Label* heading(QWidget* parent, const char* name, const char* text, const QRect& area,
                   const QColor& color)
    {
        Label* heading = label(parent, name, text, area);
        heading->setTextColor(color);
        heading->setAlignment(Qt::AlignCenter);
        return heading;
    }

    // Only the column count is fixed here; the caller sets headings, widths, drag reordering and
    // row painting.
    ListBox* list(QWidget* parent, const char* name, int columns, const QRect& area)
    {
        auto* list = add(new ListBox(columns, parent), name, area, Size12);
        list->setFocusPolicy(Qt::ClickFocus);
        return list;
    }

    // A hidden copy of a list's rows: no heading, no scroll bars.
    ListBox* snapshot(QWidget* parent, const char* name, int columns, const QRect& area)
    {
        // Made through list so it gets the same Size12 text and click focus as a visible list,
        // then hidden.
        ListBox* snapshot = list(parent, name, columns, area);
        snapshot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        snapshot->hide();
        return snapshot;
    }

    QGroupBox* groupBox(QWidget* parent, const char* name, const char* title, const QRect& area)
    {
        return add(new QGroupBox(QString::fromUtf8(title), parent), name, area, Size12);
    }

    // Text areas always go on the content, not on a tab page. They are hidden because they only
    // hold the text the Mail import reads.
    TextArea* textArea(const char* name, const QRect& area)
    {
        auto* textArea = add(new TextArea(m_window.content()), name, area, Size12);
        textArea->setFocusPolicy(Qt::ClickFocus);
        textArea->hide();
        return textArea;
    }

    // Timers belong to the window itself and are never placed, but they are registered by name
    // like the controls.
    Timer* timer(const char* name)
    {
        auto* timer = new Timer(&m_window, TimerMode, TimerPeriod);
        m_window.addControl(QLatin1String(name), timer);
        return timer;
    }

private:
    class WindowP& m_window;
};

} // namespace

// Sets up the frame before any control exists: the shared menu bar, the title, all three frame
// buttons off, and a 680 by 480 content area. The window is laid out without being shown.
void WindowP::Layout()
{
    setMenuBar(&MenuBar1());
    setTitle(QStringLiteral("Preferences"));
    setFrameButtons(false, false, false);
    setContentSize(680, 480);
    // The window cannot be resized, so its size limits come down to its one size.
    setMinimumContentSize(680, 480);
    setMaximumContentSize(680, 480);
    setLaidOutVisible(false);
}

// Creates the controls in the order the header lists them. The tab pages are fetched by 1-based
// index: with five captions, page 1 is Settings1 and page 5 is System files.
void WindowP::CreateControls()
{
    Builder make(*this);
    QWidget* window = content();

    // The panel gets the application font, and its tab bar is then raised to Size12; the controls
    // on the pages each set their own size.
    TabPanel1 = make.add(
        new TabPanel({QStringLiteral("Settings1"), QStringLiteral("Settings2"), QStringLiteral("E-mail 1"),
                      QStringLiteral("E-mail 2"), QStringLiteral("System files")},
                     QSize(600, 370), window),
        "TabPanel1", {40, 30, 600, 370}, DefaultSize);
    setTextSize(TabPanel1->tabBar(), Size12);
    TabPanel1->tabBar()->setFocusPolicy(Qt::ClickFocus);
    QWidget* settings1 = TabPanel1->page(1);
    QWidget* settings2 = TabPanel1->page(2);
    QWidget* email1 = TabPanel1->page(3);
    QWidget* email2 = TabPanel1->page(4);
    QWidget* systemFiles = TabPanel1->page(5);

    OpenButton = make.button(systemFiles, "OpenButton", "Open", {70, 115, 76, 20},
                             "Click to open the system folder", &WindowP::OpenButton_Action);

    StaticText2 = make.heading(settings1, "StaticText2", "Some changes may take effect after a restart",
                               {70, 365, 540, 20}, Green);

    // Disabled, so the update-check flag is shown but cannot be changed here. Each check box row
    // shares its y with its hidden flag field at x 268: 90 for A1, 115 for A2, 140 for A3, 165 for
    // A4, 190 for A5.
    CheckBoxA1 = make.checkBox(settings1, "CheckBoxA1", "Run update notification", {70, 90, 180, 22});
    CheckBoxA1->setEnabled(false);
    connect(CheckBoxA1, &CheckBox::action, this, &WindowP::CheckBoxA1_Action);
    connect(CheckBoxA1, &CheckBox::opened, this, &WindowP::CheckBoxA1_Open);

    // Disabled, so it only displays its text; its label, SystemText1, sits to its left at x 70 on
    // the same row.
    AddressField = make.field(systemFiles, "AddressField", {185, 85, 415, 22});
    AddressField->setEnabled(false);

    EditFieldA1 = make.field(settings1, "EditFieldA1", {268, 90, 30, 22});
    EditFieldA1->hide();

    SystemText1 = make.label(systemFiles, "SystemText1", "Application folder:", {70, 85, 115, 22});

    EditFieldA2 = make.field(settings1, "EditFieldA2", {268, 115, 30, 22});
    EditFieldA2->hide();

    CheckBoxA2 = make.checkBox(settings1, "CheckBoxA2", "Require restart", {70, 115, 180, 22});
    connect(CheckBoxA2, &CheckBox::action, this, &WindowP::CheckBoxA2_Action);
    connect(CheckBoxA2, &CheckBox::opened, this, &WindowP::CheckBoxA2_Open);

    // The E-mail 1 column at x 530, top to bottom: Add Mail at y 110, Remove at 140, Clear at 170,
    // Restore at 290.
    RestoreButtonE1 =
        make.listButton(email1, "RestoreButtonE1", Restore, {530, 290}, &WindowP::RestoreButtonE1_Action);
    ClearButtonE1 =
        make.listButton(email1, "ClearButtonE1", Clear, {530, 170}, &WindowP::ClearButtonE1_Action);
    AddButtonE2 = make.button(
        email1, "AddButtonE2", "Add Mail", {530, 110, 80, 20},
        "Click to extract sender e-mail addresses from Mail (Clicking on this button will launch Mail.)",
        &WindowP::AddButtonE2_Action);

    EmailListbox1 = make.list(email1, "EmailListbox1", 2, {70, 110, 440, 260});
    EmailListbox1->setHeadings({QStringLiteral("E-mail addresses"), QStringLiteral("Full names")});
    EmailListbox1->setColumnWidthsText(QStringLiteral(",220"));
    EmailListbox1->setDragReorder(true);
    // The lambda captures this, which holds because the window lives for the rest of the run.
    // Painting goes through the member so that StripeRow draws the row background.
    EmailListbox1->setCellBackgroundPaintHandler([this](Graphics& g, int row, int column) {
        return EmailListbox1_CellBackgroundPaint(g, row, column);
    });

    // Its handler reaches Email1Tab, which is only set up by CreateAddressTabs, and the
    // constructor runs that after this function.
    TimerE1 = make.timer("TimerE1");
    connect(TimerE1, &Timer::action, this, &WindowP::TimerE1_Action);

    StaticTextE1 = make.heading(email1, "StaticTextE1", "Sender's addresses", {70, 80, 540, 20}, Blue);

    TimerC1 = make.timer("TimerC1");
    connect(TimerC1, &Timer::action, this, &WindowP::TimerC1_Action);

    // The E-mail 2 column at x 530, top to bottom: Add New at y 110, Add Book at 140, Edit at 170,
    // Remove at 200, Clear at 230, Restore at 290.
    RestoreButtonC1 =
        make.listButton(email2, "RestoreButtonC1", Restore, {530, 290}, &WindowP::RestoreButtonC1_Action);
    ClearButtonC1 =
        make.listButton(email2, "ClearButtonC1", Clear, {530, 230}, &WindowP::ClearButtonC1_Action);
    RemoveButtonC1 =
        make.listButton(email2, "RemoveButtonC1", Remove, {530, 200}, &WindowP::RemoveButtonC1_Action);
    EditButtonC1 = make.listButton(email2, "EditButtonC1", Edit, {530, 170}, &WindowP::EditButtonC1_Action);
    AddButtonC2 =
        make.button(email2, "AddButtonC2", "Add Book", {530, 140, 80, 20},
                    "Click to extract e-mail addresses from AddressBook (Clicking on this button will "
                    "launch AddressBook.)",
                    &WindowP::AddButtonC2_Action);
    AddButtonC1 = make.listButton(email2, "AddButtonC1", AddNew, {530, 110}, &WindowP::AddButtonC1_Action);

    EmailListbox2 = make.list(email2, "EmailListbox2", 1, {70, 110, 440, 260});
    EmailListbox2->setHeadings({QStringLiteral("Recipient e-mail addresses")});
    EmailListbox2->setDragReorder(true);
    EmailListbox2->setCellBackgroundPaintHandler([this](Graphics& g, int row, int column) {
        return EmailListbox2_CellBackgroundPaint(g, row, column);
    });

    StaticTextC1 = make.heading(email2, "StaticTextC1", "Recipient addresses", {70, 80, 540, 20}, Blue);

    // The snapshots match their lists' tabs: three columns on E-mail 1 and one on E-mail 2. Both
    // sit at 510, 70 on their own page and are never seen.
    EmailListbox0a = make.snapshot(email1, "EmailListbox0a", 3, {510, 70, 100, 30});
    EmailListbox0b = make.snapshot(email2, "EmailListbox0b", 1, {510, 70, 100, 30});

    RemoveButtonE1 =
        make.listButton(email1, "RemoveButtonE1", Remove, {530, 140}, &WindowP::RemoveButtonE1_Action);

    CheckBoxA3 = make.checkBox(settings1, "CheckBoxA3", "Launch Mail", {70, 140, 180, 22});
    connect(CheckBoxA3, &CheckBox::action, this, &WindowP::CheckBoxA3_Action);
    connect(CheckBoxA3, &CheckBox::opened, this, &WindowP::CheckBoxA3_Open);

    EditFieldA3 = make.field(settings1, "EditFieldA3", {268, 140, 30, 22});
    EditFieldA3->hide();
    EditFieldA4 = make.field(settings1, "EditFieldA4", {268, 165, 30, 22});
    EditFieldA4->hide();

    CheckBoxA4 = make.checkBox(settings1, "CheckBoxA4", "Sound a chime", {70, 165, 180, 22});
    connect(CheckBoxA4, &CheckBox::action, this, &WindowP::CheckBoxA4_Action);
    connect(CheckBoxA4, &CheckBox::opened, this, &WindowP::CheckBoxA4_Open);

    CheckBoxA5 = make.checkBox(settings1, "CheckBoxA5", "Default subject", {70, 190, 180, 22});
    connect(CheckBoxA5, &CheckBox::action, this, &WindowP::CheckBoxA5_Action);
    connect(CheckBoxA5, &CheckBox::opened, this, &WindowP::CheckBoxA5_Open);

    EditFieldA5 = make.field(settings1, "EditFieldA5", {268, 190, 30, 22});
    EditFieldA5->hide();
    // The default subject text, indented under CheckBoxA5 at x 90. It is typed by the user, so it
    // is in the tab chain with Size12 text.
    EditFieldA5a = make.field(settings1, "EditFieldA5a", {90, 220, 315, 22}, true);
    connect(EditFieldA5a, &TextField::textChanged, this, &WindowP::EditFieldA5a_TextChange);

    // Settings2 holds only this group. Its children's rectangles are in window coordinates, like
    // every other control's.
    GroupBoxB1 = make.groupBox(settings2, "GroupBoxB1", "Default open folder", {72, 90, 350, 115});
    DefaultFieldA1 = make.field(GroupBoxB1, "DefaultFieldA1", {145, 130, 257, 22});
    DefaultFieldA1->setEnabled(false);
    connect(DefaultFieldA1, &TextField::textChanged, this, &WindowP::DefaultFieldA1_TextChange);
    StaticText7 = make.label(GroupBoxB1, "StaticText7", "Path:", {90, 130, 50, 22}, DefaultSize);
    // The group's controls use the application font; only the group title is Size12.
    OpenButtonA1 = make.button(GroupBoxB1, "OpenButtonA1", "Show", {235, 160, 76, 20},
                               "Click to open the specified default folder (volume)",
                               &WindowP::OpenButtonA1_Action, DefaultSize);
    SetButtonA1 =
        make.button(GroupBoxB1, "SetButtonA1", "Set", {145, 160, 76, 20},
                    "Click to set a default open folder", &WindowP::SetButtonA1_Action, DefaultSize);

    // Close sits on the content below the panel, which ends at y 400 (30 plus 370). Timer1 sets
    // whether it is enabled.
    CloseButton1 =
        make.button(window, "CloseButton1", "Close", {302, 430, 76, 20}, "", &WindowP::CloseButton1_Action);

    // Timer2 writes "1" to OkayField0 when both position fields pass and "0" otherwise. Timer1
    // then enables Close unless that text is empty or "0".
    Timer2 = make.timer("Timer2");
    connect(Timer2, &Timer::action, this, &WindowP::Timer2_Action);
    Timer1 = make.timer("Timer1");
    connect(Timer1, &Timer::action, this, &WindowP::Timer1_Action);

    // Hidden, so it only carries the pass flag between the two timers.
    OkayField0 = make.field(window, "OkayField0", {40, 430, 20, 22});
    OkayField0->setHelpTag(QStringLiteral("For CloseButton1"));
    OkayField0->hide();

    // Worker buttons that other buttons push: above the window's top edge, out of sight.
    EmailButton1 = make.button(window, "EmailButton1", "Email Addr", {6, -52, 76, 20}, "",
                               &WindowP::EmailButton1_Action);
    EmailButton1->hide();
    // Also above the top edge at y -52, to the right of EmailButton1.
    AddressButton1 = make.button(window, "AddressButton1", "ADRBook", {94, -52, 76, 20}, "",
                                 &WindowP::AddressButton1_Action);

    // At x 710, right of the 680-wide content, and hidden as well. E-mail 1's add and edit buttons
    // are therefore out of reach, though the tab still holds EditButtonE1.
    AddButtonE1 = make.listButton(window, "AddButtonE1", AddNew, {710, 110}, &WindowP::AddButtonE1_Action);
    AddButtonE1->hide();
    AddButtonE1->setEnabled(false);
    EditButtonE1 = make.listButton(window, "EditButtonE1", Edit, {710, 142}, &WindowP::EditButtonE1_Action);
    EditButtonE1->hide();

    // At y 493 and 540, below the 480-high content, in addition to being hidden.
    TextAreaE1 = make.textArea("TextAreaE1", {560, 493, 120, 40});
    TextAreaE2 = make.textArea("TextAreaE2", {560, 540, 120, 40});

    // The whole position group is hidden and lies right of the content. KeepPositionFieldsPassing
    // therefore keeps its fields valid before Close, and DefaultButtonA1 fills them from
    // DefaultWindowPosition.
    GroupBox1 = make.groupBox(window, "GroupBox1", "Window position", {710, 190, 145, 130});
    GroupBox1->setToolTip(QStringLiteral(
        "Control the position of each window.  If you set each of the horizontal and vertical positions to "
        "0, "
        "then the application window will open at the top left corner of the desktop.  Other windows will "
        "follow accordingly."));
    GroupBox1->hide();
    StaticText3 = make.label(GroupBox1, "StaticText3", "H:", {740, 225, 20, 20});
    // The horizontal position, checked against MinimumWindowLeft and MaximumWindowLeft. ExFieldA2
    // below it is checked against the top limits.
    ExFieldA1 = make.field(GroupBox1, "ExFieldA1", {770, 225, 50, 22}, true);
    ExFieldA1->setAlignment(Qt::AlignCenter);
    ExFieldA1->setHelpTag(QStringLiteral("Number of pixels from the left edge of the desktop"));
    connect(ExFieldA1, &TextField::opened, this, &WindowP::ExFieldA1_Open);
    connect(ExFieldA1, &TextField::textChanged, this, &WindowP::ExFieldA1_TextChange);
    StaticText4 = make.label(GroupBox1, "StaticText4", "V:", {740, 250, 20, 20});
    ExFieldA2 = make.field(GroupBox1, "ExFieldA2", {770, 250, 50, 22}, true);
    ExFieldA2->setAlignment(Qt::AlignCenter);
    ExFieldA2->setHelpTag(QStringLiteral("Number of pixels from the top of the desktop"));
    connect(ExFieldA2, &TextField::opened, this, &WindowP::ExFieldA2_Open);
    connect(ExFieldA2, &TextField::textChanged, this, &WindowP::ExFieldA2_TextChange);
    DefaultButtonA1 =
        make.button(GroupBox1, "DefaultButtonA1", "Default", {749, 282, 76, 20},
                    "Default values and 480 pixels and 360 pixels", &WindowP::DefaultButtonA1_Action);
}
