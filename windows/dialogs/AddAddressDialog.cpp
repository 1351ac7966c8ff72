#include "windows/dialogs/AddAddressDialog.h"

#include "app/MenuBar1.h"
#include "app/NamedPictures.h"
#include "platform/Canvas.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/MenuItem.h"
#include "platform/PushButton.h"
#include "platform/Text.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "windows/preferences/WindowP.h"

namespace {

const QString At = QStringLiteral("@");
const QString Dot = QStringLiteral(".");

bool looksLikeAddress(const QString& text)
{
    return Text::inStr(text, At) > 0 && Text::inStr(text, Dot) > 0;
}

// Addresses differ only when more than their letter case differs.
int countInList(const QString& text, const ListBox* list)
{
    int count = 0;
    for (int row = 0; row < list->listCount(); ++row) {
        if (list->cell(row, 0).compare(text, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

} // namespace

AddAddressDialog::AddAddressDialog(std::function<ListBox*()> targetList) : m_targetList(std::move(targetList))
{
    setMenuBar(&MenuBar1());
    setTitle(QStringLiteral("Adding a new E-mail address..."));
    setContentSize(380, 120);
    setMinimumContentSize(380, 120);
    setMaximumContentSize(380, 120);
    setFrameButtons(true, true, false);
    setLaidOutVisible(true);

    QWidget* area = content();
    EditField1 = new TextField(area);
    addControl(QStringLiteral("EditField1"), EditField1);
    place(EditField1, 120, 20, 240, 22, 0);

    StaticText1 = new Label(QStringLiteral("E-mail address"), area);
    StaticText1->setTextSize(12);
    addControl(QStringLiteral("StaticText1"), StaticText1);
    place(StaticText1, 20, 20, 100, 22, 0);

    CancelButton1 = new PushButton(QStringLiteral("Cancel"), area);
    CancelButton1->setFocusPolicy(Qt::ClickFocus);
    addControl(QStringLiteral("CancelButton1"), CancelButton1);
    place(CancelButton1, 100, 70, 76, 20, 0);
    connect(CancelButton1, &PushButton::action, this, &AddAddressDialog::CancelButton1_Action);

    AddButton1 = new PushButton(QStringLiteral("Add"), area);
    AddButton1->setFocusPolicy(Qt::ClickFocus);
    AddButton1->setEnabled(false);
    addControl(QStringLiteral("AddButton1"), AddButton1);
    place(AddButton1, 204, 70, 76, 20, 0);
    connect(AddButton1, &PushButton::action, this, &AddAddressDialog::AddButton1_Action);

    Timer1 = new Timer(this, 2, 250);
    addControl(QStringLiteral("Timer1"), Timer1);
    connect(Timer1, &Timer::action, this, &AddAddressDialog::Timer1_Action);

    Canvas1 = new Canvas(area);
    addControl(QStringLiteral("Canvas1"), Canvas1);
    place(Canvas1, 338, 48, 22, 22, 0);
}

void AddAddressDialog::Event_Open()
{
    class WindowP& prefs = WindowP();
    setTop(prefs.top() + 24);
    setLeft(Text::toInt32(double(prefs.left()) + double(prefs.width() - width()) / 2.0));
    EditField1->setFocus();
}

bool AddAddressDialog::IsAcceptable(const QString& text, const ListBox* target)
{
    return countInList(text, target) == 0 && looksLikeAddress(text) && text.length() >= 5;
}

void AddAddressDialog::Timer1_Action()
{
    const QString t = EditField1->text();
    const ListBox* target = m_targetList();
    const bool listed = countInList(t, target) >= 1;
    if (!looksLikeAddress(t))
        Canvas1->setBackdrop(nullptr);
    else
        Canvas1->setBackdrop(listed ? NotOkay() : Okay());
    AddButton1->setEnabled(IsAcceptable(t, target));
}

void AddAddressDialog::AddButton1_Action()
{
    const QString text = EditField1->text();
    ListBox* target = m_targetList();
    // The button follows the text only every quarter second: the text is checked again here.
    if (text.isEmpty() || !IsAcceptable(text, target))
        return;
    const int r = target->lastIndex();
    if (r >= 0 && r < target->listCount() && target->cell(r, 0).isEmpty())
        target->setCell(r, 0, text);
    else
        target->addRow(text);
    close();
}

void AddAddressDialog::CancelButton1_Action()
{
    close();
}

bool AddAddressDialog::Event_KeyDown(const QString& key)
{
    if (key == QString(QChar(27)))
        CancelButton1->push();
    else if (key == QString(QChar(13)))
        AddButton1->push();
    return false;
}

void AddAddressDialog::Event_EnableMenuItems()
{
    for (const char* name : {"HelpMenu", "HelpPrefs", "FileMenu", "FileNew", "FileQuit"})
        menuItem(QLatin1String(name))->setEnabled(false);
}
