#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/core/Mailing.h"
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
    m_quitWhileSending =
        std::make_unique<QuitWhileSending>(*m_mailing, App().AppTitle, static_cast<SendView&>(*this));
    // Until the user has read how the send went, a quit waits for it, or the user stops it.
    App().setQuitCheck([this](std::function<void()> resume, bool ending) {
        return m_quitWhileSending->mayQuit(std::move(resume), ending);
    });
    // The pointer shows that the program is busy while its windows still take input.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_mailing->start();
}

void Window1::sendEnded()
{
    QGuiApplication::restoreOverrideCursor();
}

void Window1::askToQuit(const QString& question)
{
    // Asked without a wait of its own, so that nothing stands still until the answer.
    m_quitQuestion = Dialogs::ask(question, QuitWhileSendingChoices(), [this](int choice) {
        m_quitQuestion.reset();
        m_quitWhileSending->answer(QuitWhileSendingChoice(choice));
    });
}

void Window1::updateQuestion(const QString& question)
{
    if (m_quitQuestion)
        m_quitQuestion->setText(question);
}

void Window1::withdrawQuestion()
{
    m_quitQuestion.reset();
}

bool Window1::tell(const SendReport& report)
{
    // The window must outlive the box, whatever closes it meanwhile.
    const EventLoopWait::Hold hold;
    return Dialogs::messageBox(report.text, report.details);
}

void Window1::chime()
{
    if (App().settings().chimesAfterSending() && App().MySound1)
        App().MySound1->play();
}

void Window1::sendOver()
{
    App().setQuitCheck({});
    m_quitQuestion.reset();
    // Within their own calls: deleted once those are over.
    m_quitWhileSending.release()->deleteLater();
    m_mailing.release()->deleteLater();
    // The focus the window kept while Send was off goes back to Send.
    if (frame()->focusWidget() == content()) {
        UpdateChecklist();
        if (SendButtonA1->isEnabled())
            SendButtonA1->setFocus();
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
        if (!Dialogs::messageBox(told.text, told.details))
            return;
        if (QString why; !SendRecord::removeLeft(cutShort, why))
            Dialogs::messageBox(SendRecordKeptNote(App().AppTitle, cutShort.recordPath, why));
    });
}
