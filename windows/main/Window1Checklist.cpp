#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/NamedPictures.h"
#include "app/OutgoingMailSession.h"
#include "app/ScriptBridges.h"
#include "app/SendRecord.h"
#include "platform/core/EventLoopWait.h"
#include "platform/core/Text.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/Sound.h"
#include "platform/widgets/TextField.h"
#include "windows/main/QuitWhileSending.h"
#include "windows/main/SendFailureReport.h"
#include "windows/preferences/WindowP.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <utility>

namespace {

bool sourceExists(const TextField* field)
{
    if (field->text().isEmpty())
        return false;
    const std::optional<FolderItem> item = getFolderItem(field->text());
    return item && item->exists();
}

int mark(Label* checkMark, bool holds)
{
    checkMark->setVisible(holds);
    return holds ? 1 : 0;
}

// The pointer shows that the program is busy while the window still takes input.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

void Window1::Timer1_Action()
{
    const bool source = sourceExists(SourceFieldA1);
    ShowButtonA1->setEnabled(source);
    LaunchButtonA1->setEnabled(source);
    CheckBoxA1->setEnabled(source);

    PopupMenuA1->setEnabled(PopupMenuA1->listCount() != 0 && PopupMenuA1->listCount() != 1);

    AddButtonA1->setEnabled(Listbox1a->listCount() != 0 && Listbox1a->listIndex() >= 0);
    AddButtonA2->setEnabled(Listbox1a->listCount() != 0);
    Canvas2->setBackdrop(Listbox1a->listCount() != 0 ? Arrow1a() : Arrow1b());

    DelButtonA1->setEnabled(Listbox1b->listCount() != 0 && Listbox1b->listIndex() >= 0);
    DelButtonA2->setEnabled(Listbox1b->listCount() != 0);
}

void Window1::Timer2_Action()
{
    // The check runs in the background and answers in MailCheck_Answered; until then the item keeps
    // its last answer. While the program waits for something else (a message going out, an import),
    // no check starts beside it.
    if (!EventLoopWait::isWaiting())
        MailFieldA1->setText(MailRunning({}));
    UpdateChecklist();
}

void Window1::MailCheck_Answered(const QString& answer)
{
    MailFieldA1->setText(answer);
    UpdateChecklist();
}

void Window1::UpdateChecklist()
{
    const int sourceFlag = mark(StaticText10a, sourceExists(SourceFieldA1));
    const int senderFlag =
        mark(StaticText10b, PopupMenuA1->listCount() >= 2 && PopupMenuA1->listIndex() >= 1);
    // Any text counts, blanks too; they go out as an empty subject, since the subject is sent trimmed.
    const int subjectFlag = mark(StaticText10c, !SubFieldA1->text().isEmpty());
    const int recipientFlag = mark(StaticText10d, Listbox1b->listCount() >= 1);
    const int mailFlag = mark(StaticText10e, MailFieldA1->text() == QLatin1String("true"));
    const bool ready =
        sourceFlag == 1 && senderFlag == 1 && subjectFlag == 1 && recipientFlag == 1 && mailFlag == 1;
    SendButtonA1->setEnabled(ready && !m_sending && !App().isQuitting());
}

void Window1::SendButtonA1_Action()
{
    // The event loop runs while each message goes out: a second press must not start another pass
    // over the list meanwhile, and closing the window meanwhile must not delete it under this handler.
    // Nor may a send start once the program is on its way out, which would cut it short.
    if (m_sending || App().isQuitting())
        return;
    const EventLoopWait::Hold hold;
    m_sending = true;
    // Disabling the focused Send would pass the focus on to the subject with all its text selected,
    // where the next keystroke would replace it; the window keeps the focus meanwhile instead.
    const bool focusOnSend = SendButtonA1->hasFocus();
    if (focusOnSend)
        content()->setFocus();
    SendButtonA1->setEnabled(false);

    // The window stays usable meanwhile, so the whole send is taken as it stands now: edits made
    // while it runs belong to the next one.
    const QString subject = Text::trim(SubFieldA1->text());
    const QString sender = Text::trim(AddressFieldA1->text());
    const QString document = SourceFieldA1->text();
    QStringList recipients;
    for (int row = 0; row <= Listbox1b->listCount() - 1; ++row)
        recipients << Text::trim(Listbox1b->cell(row, 0));

    QList<SendFailure> failures;
    qsizetype done = 0;
    // Until the send has been reported, a quit waits for it, or the user stops it.
    App().setQuitCheck([this, &done, total = recipients.size()](std::function<void()> resume) {
        return AskToQuitWhileSending(total - done, total, std::move(resume));
    });
    // Should the program be ended meanwhile, the next start names whom the document did not reach.
    SendRecord record(*App().dFdr, document, recipients);
    {
        const BusyPointer busy;
        // What the messages share is made once and dropped when the loop ends, even when it stops early.
        const OutgoingMailSession session(App().AppTitle, *App().dFdr);
        EventLoopWait::Interruptible work;
        m_sendWork = &work;
        while (done < recipients.size() && !m_stopSending) {
            const QString& recipient = recipients.at(done);
            record.sending(done);
            const OutgoingMailResult result =
                OutgoingMail4({recipient, subject, sender, document}, session.folder());
            ++done;
            if (!result.sent && m_stopSending) {
                failures.append({recipient, QStringLiteral("stopped while it was going out"), false});
            } else if (!result.sent) {
                failures.append({recipient, result.reason, result.mailSetupFailed});
                record.failed(done - 1);
            }
            if (m_quitQuestion && done < recipients.size())
                m_quitQuestion->setText(
                    QuitWhileSendingQuestion(App().AppTitle, recipients.size() - done, recipients.size()));
            EventLoopWait::yield();
        }
        m_sendWork = nullptr;
    }
    for (qsizetype i = done; i < recipients.size(); ++i)
        failures.append({recipients.at(i), QStringLiteral("sending was stopped"), false});
    m_sending = false;
    // Still unanswered, the question is overtaken: the quit goes on as after "Quit After Sending".
    m_quitQuestion.reset();
    if (focusOnSend && frame()->focusWidget() == content()) {
        Timer2_Action();
        if (SendButtonA1->isEnabled())
            SendButtonA1->setFocus();
    }
    // Ended from outside, the program tells nothing now and leaves the record to the next start.
    if (!m_stopQuietly) {
        const StartSettings* settings = App().startSettings();
        if (!failures.isEmpty())
            Dialogs::messageBox(m_stopSending ? SendStoppedReport(failures, recipients.size())
                                              : SendFailureReport(failures));
        else if (settings && settings->chime && App().MySound1)
            App().MySound1->play();
        // Only once the user has read the report: a logout while its box is up leaves the record for
        // the next start to tell.
        record.finish();
    }
    App().setQuitCheck({});
    m_quitAsked = false;
    m_stopSending = false;
    m_stopQuietly = false;
    // The quit asked for meanwhile goes on as it would have gone had no send been running.
    if (const std::function<void()> quit = std::exchange(m_quitAfterSend, {}))
        quit();
}

bool Window1::AskToQuitWhileSending(qsizetype left, qsizetype total, std::function<void()> resume)
{
    // Nobody is there to answer a question at a logout or a shutdown: the send stops as the user
    // would stop it, whatever was asked or chosen before.
    if (App().isEnding()) {
        m_quitQuestion.reset();
        m_quitAsked = true;
        m_quitAfterSend = std::move(resume);
        if (left > 0)
            StopSending(true);
        return false;
    }
    // One question per send: a quit that comes while it is up, or once the user chose to quit when the
    // send is over, goes with that answer.
    if (m_quitAsked)
        return false;
    m_quitAsked = true;
    m_quitAfterSend = std::move(resume);
    // Every message is out, and the send is only being reported: nothing is left to ask about.
    if (left == 0)
        return false;
    // Asked without a wait of its own, under which the send would stand still until the answer.
    m_quitQuestion =
        Dialogs::ask(QuitWhileSendingQuestion(App().AppTitle, left, total), QuitWhileSendingChoices(),
                     [this](int choice) { QuitWhileSendingAnswered(choice); });
    return false;
}

void Window1::QuitWhileSendingAnswered(int choice)
{
    m_quitQuestion.reset();
    switch (QuitWhileSendingChoice(choice)) {
    case QuitWhileSendingChoice::KeepRunning:
        m_quitAsked = false;
        m_quitAfterSend = {};
        break;
    case QuitWhileSendingChoice::StopAndQuit:
        StopSending(false);
        break;
    case QuitWhileSendingChoice::QuitAfterSending:
        break;
    }
}

void Window1::StopSending(bool quietly)
{
    m_stopSending = true;
    m_stopQuietly = quietly;
    // The message going out now is given up too: its script is stopped.
    if (m_sendWork)
        m_sendWork->interrupt();
}

void Window1::TellOfSendCutShort()
{
    // Taken now, before a send of this run can write its own record; told once the window is up, so
    // that the box has the program behind it.
    if (const std::optional<SendCutShort> cutShort = SendRecord::takeLeft(*App().dFdr))
        QTimer::singleShot(0, frame(), [text = SendCutShortReport(App().AppTitle, *cutShort)] {
            Dialogs::messageBox(text);
        });
}

// Like every setting that acts from the next start on, the default subject is taken as start-up read
// it, whatever the preferences window holds now.
void Window1::SubFieldA1_Open()
{
    if (const StartSettings* settings = App().startSettings(); settings && settings->defaultSubjectOn)
        SubFieldA1->setText(settings->defaultSubject);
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
