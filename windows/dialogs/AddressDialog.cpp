/*
 * Shared base for the small modal address dialogs. The constructor fixes a 380-pixel-wide content
 * of the given height, with only a close box. Subclasses then build the typed row, the confirm
 * button and the timer with its canvas, all placed relative to the typed row's top. On Open, the
 * dialog sits 24 pixels below the top of the window its opener names, centred across it. Escape
 * and Return reach Cancel and the confirm button through the key handler, so CreateConfirmButton
 * must have run before Return is pressed.
 */
#include "windows/dialogs/AddressDialog.h"

#include "app/MenuBar1.h"
#include "platform/core/Text.h"
#include "platform/core/Timer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"

namespace {
// The offsets below are measured from the typed row's top. With a row top of 20, the buttons sit
// at 70 and the canvas at 48, so in a 120-high dialog the buttons end at 90.
constexpr int DialogWidth = 380;
constexpr int ButtonsBelowTypedRow = 50;
constexpr int CanvasBelowTypedRow = 28;
} // namespace

AddressDialog::AddressDialog(const AddressDialogOpener& opener, const QString& title, int height,
                             int typedRowTop)
    : m_opener(opener), m_typedRowTop(typedRowTop)
{
    setMenuBar(&MenuBar1());
    setTitle(title);
    setContentSize(DialogWidth, height);
    setMinimumContentSize(DialogWidth, height);
    setMaximumContentSize(DialogWidth, height);
    // Without a minimise box: minimised, the dialog would leave the windows it blocks with nothing
    // to bring it back.
    setFrameButtons(true, false, false);
    // While it is open, its list cannot change under it nor its window go away.
    setModal(true);
    setLaidOutVisible(true);
}

TextField* AddressDialog::CreateField(const char* name, int left, int top, int width)
{
    auto* field = new TextField(content());
    addControl(QLatin1String(name), field);
    place(field, left, top, width, 22, 0);
    return field;
}

Label* AddressDialog::CreateLabel(const char* name, const QString& text, int left, int top)
{
    auto* label = new Label(text, content());
    label->setTextSize(12);
    addControl(QLatin1String(name), label);
    place(label, left, top, 100, 22, 0);
    return label;
}

// The buttons are no tab stops: only the key handler brings Escape and Return to them.
PushButton* AddressDialog::CreateButton(const char* name, const QString& caption, int left)
{
    auto* button = new PushButton(caption, content());
    // Click focus only, which keeps the buttons out of the tab order.
    button->setFocusPolicy(Qt::ClickFocus);
    addControl(QLatin1String(name), button);
    place(button, left, m_typedRowTop + ButtonsBelowTypedRow, 76, 20, 0);
    return button;
}

void AddressDialog::CreateTypedRow(const QString& label)
{
    EditField1 = CreateField("EditField1", 120, m_typedRowTop, 240);
    StaticText1 = CreateLabel("StaticText1", label, 20, m_typedRowTop);
    CancelButton1 = CreateButton("CancelButton1", QStringLiteral("Cancel"), 100);
    connect(CancelButton1, &PushButton::action, this, &AddressDialog::CancelButton1_Action);
}

PushButton* AddressDialog::CreateConfirmButton(const char* name, const QString& caption)
{
    // Cancel sits at left 100 and the confirm button at 204, both 76 wide, on the same row.
    m_confirmButton = CreateButton(name, caption, 204);
    // Starts disabled; only the subclass's timer handler enables it.
    m_confirmButton->setEnabled(false);
    return m_confirmButton;
}

void AddressDialog::CreateTimerAndCanvas()
{
    Timer1 = new Timer(this, 2, 250);
    addControl(QStringLiteral("Timer1"), Timer1);
    connect(Timer1, &Timer::action, this, &AddressDialog::Timer1_Action);

    Canvas1 = new Canvas(content());
    addControl(QStringLiteral("Canvas1"), Canvas1);
    place(Canvas1, 338, m_typedRowTop + CanvasBelowTypedRow, 22, 22, 0);
}

void AddressDialog::Event_Open()
{
    const Window& over = m_opener.placedOver();
    setTop(over.top() + 24);
    // Centred: an owner at left 100 with width 600 gives 100 + (600 - 380) / 2 = 210.
    setLeft(Text::toInt32(double(over.left()) + double(over.width() - width()) / 2.0));
    // Requires CreateTypedRow to have run, since EditField1 is used here.
    EditField1->setFocus();
}

bool AddressDialog::SameAddress(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool AddressDialog::LooksLikeAddress(const QString& text)
{
    // Order is not checked: "a.b@c" passes as well, since each sign only needs an inStr result
    // above zero.
    return Text::inStr(text, QStringLiteral("@")) > 0 && Text::inStr(text, QStringLiteral(".")) > 0;
}

int AddressDialog::CountInList(const QString& text, const ListBox* list)
{
    int count = 0;
    // Only the first column is compared. Every matching row counts, so duplicates give a count
    // above one.
    for (int row = 0; row < list->listCount(); ++row) {
        if (SameAddress(list->cell(row, 0), text))
            ++count;
    }
    return count;
}

void AddressDialog::CancelButton1_Action()
{
    close();
}

// A push does nothing while the button is disabled, so Return confirms only an accepted address.
bool AddressDialog::Event_KeyDown(const QString& key)
{
    // Escape is code 27 and Return is code 13. Any other key is left alone, and the handler
    // returns false whatever the key.
    if (key == QString(QChar(27)))
        CancelButton1->push();
    else if (key == QString(QChar(13)))
        m_confirmButton->push();
    return false;
}

void AddressDialog::Event_EnableMenuItems()
{
    DisableMainMenus(*this);
}
