#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/core/Mailing.h"
#include "app/core/QuitWhileSending.h"
#include "app/core/SendFailureReport.h"
#include "app/core/SendRecord.h"
#include "platform/core/EventLoopWait.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/Sound.h"
#include "platform/widgets/TextField.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>

#include <utility>

void Window1::SendButtonA1_Action()
{
    // A second press must not start another pass over the list while one runs or is being told, nor
    // may a send start once the program is on its way out, which would cut it short.
    if (m_mailing || App().isQuitting())
        return;
    // Disabling the focused Send would pass the focus on to the subject with all its text selected,
    // where the next keystroke would replace it; the window keeps the focus meanwhile instead.
    if (SendButtonA1->hasFocus())
        content()->setFocus();
    SendButtonA1->setEnabled(false);

    // The window stays usable meanwhile, so the whole send is taken as it stands now: edits made while
    // it runs belong to the next one.
    QStringList recipients;
    for (int row = 0; row <= Listbox1b->listCount() - 1; ++row)
        recipients << Text::trim(Listbox1b->cell(row, 0));
    m_mailing =
        std::make_unique<Mailing>(*App().dFdr, App().AppTitle,
                                  Mailing::Message{SourceFieldA1->text(), Text::trim(SubFieldA1->text()),
                                                   Text::trim(AddressFieldA1->text())},
                                  recipients);
    connect(m_mailing.get(), &Mailing::progressed, this, &Window1::Mailing_Progressed);
    connect(m_mailing.get(), &Mailing::ended, this, &Window1::Mailing_Ended);
    // Until the user has read how the send went, a quit waits for it, or the user stops it.
    App().setQuitCheck(
        [this](std::function<void()> resume) { return AskToQuitWhileSending(std::move(resume)); });
    // The pointer shows that the program is busy while its windows still take input.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_mailing->start();
}

void Window1::Mailing_Progressed()
{
    const qsizetype total = m_mailing->recipients().size();
    if (m_quitQuestion && m_mailing->done() < total)
        m_quitQuestion->setText(QuitWhileSendingQuestion(App().AppTitle, total - m_mailing->done(), total));
}

void Window1::Mailing_Ended()
{
    QGuiApplication::restoreOverrideCursor();
    // Still unanswered, the question is overtaken: the quit goes on as after "Quit After Sending".
    m_quitQuestion.reset();
    // Ended from outside, the program tells nothing: the record stays for the next start to tell, and
    // the quit under way goes on without this send.
    if (App().isEnding())
        return;
    // So too when the end of the session took the report down, or came while it was up.
    if (!TellHowTheSendWent() || App().isEnding())
        return;
    if (!m_mailing->finish()) {
        const EventLoopWait::Hold hold;
        Dialogs::messageBox(
            SendRecordKeptNote(App().AppTitle, m_mailing->record().path(), m_mailing->record().problem()));
    }
    // Within its own signal: deleted once that is over.
    m_mailing.release()->deleteLater();
    App().setQuitCheck({});
    // The focus the window kept while Send was off goes back to Send.
    if (frame()->focusWidget() == content()) {
        Timer2_Action();
        if (SendButtonA1->isEnabled())
            SendButtonA1->setFocus();
    }
    // The quit asked for meanwhile goes on as it would have gone had no send been running.
    if (const std::function<void()> quit = std::exchange(m_quitAfterSend, {}))
        quit();
}

bool Window1::TellHowTheSendWent()
{
    const QList<SendFailure>& failures = m_mailing->failures();
    const QString unrecorded = SendUnrecordedNote(App().AppTitle, *m_mailing);
    SendReport told;
    if (!failures.isEmpty()) {
        told = m_mailing->wasStopped() ? SendStoppedReport(failures, m_mailing->recipients().size())
                                       : SendFailureReport(failures);
    } else if (const StartSettings* settings = App().startSettings();
               settings && settings->chime && App().MySound1) {
        App().MySound1->play();
    }
    if (!unrecorded.isEmpty())
        told.text += (told.text.isEmpty() ? QString() : Text::endOfLine() + Text::endOfLine()) + unrecorded;
    if (told.text.isEmpty())
        return true;
    // The window must outlive the box, whatever closes it meanwhile.
    const EventLoopWait::Hold hold;
    return Dialogs::messageBox(told.text, told.details);
}

bool Window1::AskToQuitWhileSending(std::function<void()> resume)
{
    // Nobody is there to answer a question at a logout or a shutdown: the send stops as the user would
    // stop it, its record and any report not read yet stay for the next start, and the quit goes on.
    if (App().isEnding()) {
        m_quitQuestion.reset();
        m_mailing->stop();
        return true;
    }
    // One question per send: a quit that comes while it is up, or once the user chose to quit when the
    // send is over, goes with that answer.
    if (m_quitQuestion || m_quitAfterSend)
        return false;
    m_quitAfterSend = std::move(resume);
    // Every message has been tried, and the send is only being told: nothing is left to ask about.
    if (m_mailing->isOver())
        return false;
    // Asked without a wait of its own, so that nothing stands still until the answer.
    const qsizetype total = m_mailing->recipients().size();
    m_quitQuestion =
        Dialogs::ask(QuitWhileSendingQuestion(App().AppTitle, total - m_mailing->done(), total),
                     QuitWhileSendingChoices(), [this](int choice) { QuitWhileSendingAnswered(choice); });
    return false;
}

void Window1::QuitWhileSendingAnswered(int choice)
{
    m_quitQuestion.reset();
    switch (QuitWhileSendingChoice(choice)) {
    case QuitWhileSendingChoice::KeepRunning:
        m_quitAfterSend = {};
        break;
    case QuitWhileSendingChoice::StopAndQuit:
        m_mailing->stop();
        break;
    case QuitWhileSendingChoice::QuitAfterSending:
        break;
    }
}

void Window1::TellOfSendCutShort()
{
    // Read now, before a send of this run can write its own record; told once the window is up, so
    // that the box has the program behind it. The record goes only once the user has read of it: a
    // logout or a crash meanwhile leaves it for the next start.
    const std::optional<SendCutShort> cutShort = SendRecord::readLeft(*App().dFdr);
    if (!cutShort)
        return;
    QTimer::singleShot(0, frame(), [cutShort = *cutShort] {
        const SendReport told = SendCutShortReport(App().AppTitle, cutShort);
        if (!Dialogs::messageBox(told.text, told.details) || App().isEnding())
            return;
        if (QString why; !SendRecord::removeLeft(cutShort, why))
            Dialogs::messageBox(SendRecordKeptNote(App().AppTitle, cutShort.recordPath, why));
    });
}
