#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/NamedPictures.h"
#include "app/core/ScriptBridges.h"
#include "platform/core/EventLoopWait.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"

#include <QMainWindow>
#include <QMenu>

namespace {

int mark(Label* checkMark, bool holds)
{
    checkMark->setVisible(holds);
    return holds ? 1 : 0;
}

} // namespace

void Window1::Timer1_Action()
{
    EnableSourceButtons();

    PopupMenuA1->setEnabled(PopupMenuA1->listCount() != 0 && PopupMenuA1->listCount() != 1);

    AddButtonA1->setEnabled(Listbox1a->listCount() != 0 && Listbox1a->listIndex() >= 0);
    AddButtonA2->setEnabled(Listbox1a->listCount() != 0);
    Canvas2->setBackdrop(Listbox1a->listCount() != 0 ? Arrow1a() : Arrow1b());

    DelButtonA1->setEnabled(Listbox1b->listCount() != 0 && Listbox1b->listIndex() >= 0);
    DelButtonA2->setEnabled(Listbox1b->listCount() != 0);
}

void Window1::Timer2_Action()
{
    CheckSource();
    // The check runs in the background and answers in MailCheck_Answered; until then the item keeps
    // its last answer. While a send runs, or the program waits for something else (an import), no
    // check starts beside it.
    if (!m_mailing && !EventLoopWait::isWaiting())
        MailFieldA1->setText(MailRunning({}));
    UpdateChecklist();
}

void Window1::MailCheck_Answered(const QString& answer, const QString& why)
{
    MailFieldA1->setText(answer);
    // On the item's name too: the mark is hidden while Mail cannot send.
    StaticText10e->setHelpTag(why);
    StaticText0e->setHelpTag(why);
    UpdateChecklist();
}

// A file system that stalls (a network home that hangs) would hold up every tick, and every window
// with them: the document is looked for off this thread, and the ticks show the latest answer.
void Window1::CheckSource()
{
    const QString path = SourceFieldA1->text();
    if (!getFolderItem(path) || m_sourceCheck.isRunning())
        return;
    // An answer that changes nothing wakes nothing.
    const std::optional<bool> known = path == m_sourceChecked ? std::optional(m_sourceFound) : std::nullopt;
    m_sourceCheck.start(
        [path, known] {
            const bool found = getFolderItem(path)->exists();
            return found == known ? std::nullopt : std::optional(found);
        },
        [this, path](bool found) { SourceChecked(path, found); });
}

void Window1::SourceChecked(const QString& path, bool found)
{
    m_sourceChecked = path;
    m_sourceFound = found;
    EnableSourceButtons();
    UpdateChecklist();
}

bool Window1::SourceFound() const
{
    const QString path = SourceFieldA1->text();
    return getFolderItem(path) && (path != m_sourceChecked || m_sourceFound);
}

void Window1::EnableSourceButtons()
{
    const bool source = SourceFound();
    ShowButtonA1->setEnabled(source);
    LaunchButtonA1->setEnabled(source);
    CheckBoxA1->setEnabled(source);
}

void Window1::UpdateChecklist()
{
    const int sourceFlag = mark(StaticText10a, SourceFound());
    const int senderFlag =
        mark(StaticText10b, PopupMenuA1->listCount() >= 2 && PopupMenuA1->listIndex() >= 1);
    // Any text counts, blanks too; they go out as an empty subject, since the subject is sent trimmed.
    const int subjectFlag = mark(StaticText10c, !SubFieldA1->text().isEmpty());
    const int recipientFlag = mark(StaticText10d, Listbox1b->listCount() >= 1);
    const int mailFlag = mark(StaticText10e, MailFieldA1->text() == QLatin1String("true"));
    const bool ready =
        sourceFlag == 1 && senderFlag == 1 && subjectFlag == 1 && recipientFlag == 1 && mailFlag == 1;
    // Nor while a send runs or is being told, nor once the program is on its way out, which would cut
    // a send short.
    const bool enabled = ready && !m_mailing && !App().isQuitting();
    // Disabled with the focus, Send would pass it on to the subject with all its text selected, where
    // the next key would replace it; the send list takes keys without changing any text.
    if (!enabled && SendButtonA1->hasFocus())
        Listbox1b->setFocus();
    SendButtonA1->setEnabled(enabled);
}

// Built at start, the subject takes the default subject as start-up read it.
void Window1::SubFieldA1_Open()
{
    if (const Settings& settings = App().settings(); settings.defaultSubjectOn())
        SubFieldA1->setText(settings.defaultSubject());
}

bool Window1::SubFieldA1_MouseDown(const QPoint& globalPos)
{
    return PopupEditMenu(globalPos);
}

bool Window1::AddressFieldA2_MouseDown(const QPoint& globalPos)
{
    return PopupEditMenu(globalPos);
}

bool Window1::PopupEditMenu(const QPoint& globalPos)
{
    MenuItem* editMenu = menuItem(QStringLiteral("EditMenu"));
    if (!editMenu)
        return false;
    updateMenus();
    QMenu menu;
    for (int i = 0; i < editMenu->count(); ++i) {
        MenuItem* item = editMenu->item(i);
        if (item->isSeparator())
            menu.addSeparator();
        else
            menu.addAction(item->action());
    }
    menu.exec(globalPos);
    // The field's own context menu would only repeat these items.
    return true;
}
