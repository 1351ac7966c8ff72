#include "app/core/QuitWhileSending.h"

#include "app/core/Mailing.h"
#include "app/core/SendFailureReport.h"
#include "app/core/SendRecord.h"
#include "platform/core/Text.h"

#include <utility>

QString QuitWhileSendingQuestion(const QString& appTitle, qsizetype left, qsizetype total)
{
    const QString paragraph = Text::endOfLine() + Text::endOfLine();
    if (left == 0)
        return appTitle + QStringLiteral(" has finished sending: no message is left to go out.") + paragraph +
               QStringLiteral("Quit now?");
    QString state;
    if (total == 1)
        state = QStringLiteral("the message has not gone out yet.");
    else if (left == 1)
        state = QStringLiteral("1 of %1 messages has not gone out yet.").arg(total);
    else
        state = QStringLiteral("%1 of %2 messages have not gone out yet.").arg(left).arg(total);
    const QString them = left == 1 ? QStringLiteral("it has") : QStringLiteral("they have");
    return appTitle + QStringLiteral(" is still sending: ") + state + paragraph +
           QStringLiteral("Quit once %1 gone out, or stop sending and quit now?").arg(them);
}

QStringList QuitWhileSendingChoices()
{
    return {QStringLiteral("Quit After Sending"), QStringLiteral("Stop Sending and Quit"),
            QStringLiteral("Cancel")};
}

QuitWhileSending::QuitWhileSending(Mailing& mailing, const QString& appTitle, SendView& view, QObject* parent)
    : QObject(parent), m_mailing(mailing), m_appTitle(appTitle), m_view(view)
{
    connect(&mailing, &Mailing::progressed, this, &QuitWhileSending::progressed);
    connect(&mailing, &Mailing::ended, this, &QuitWhileSending::ended);
}

bool QuitWhileSending::mayQuit(std::function<void()> resume, bool sessionEnding)
{
    if (sessionEnding) {
        // Nobody is there to answer at a logout or a shutdown: the send stops as the user would stop
        // it, and its record, with whatever the user has not read, stays for the next start.
        m_sessionEnding = true;
        m_quit = {};
        m_mailing.stop();
        if (std::exchange(m_questionUp, false)) {
            m_view.withdrawQuestion();
            // The send that ended under the question waited only for its answer.
            if (m_ended)
                tellAndLetGo();
        }
        return true;
    }
    if (m_questionUp || m_quit)
        return false;
    m_quit = std::move(resume);
    // Every message has been tried, and the send is only being told: nothing is left to ask about.
    if (m_ended)
        return false;
    m_questionUp = true;
    m_view.askToQuit(question());
    return false;
}

void QuitWhileSending::answer(QuitWhileSendingChoice choice)
{
    if (!std::exchange(m_questionUp, false))
        return;
    switch (choice) {
    case QuitWhileSendingChoice::KeepRunning:
        m_quit = {};
        break;
    case QuitWhileSendingChoice::StopAndQuit:
        m_mailing.stop();
        break;
    case QuitWhileSendingChoice::QuitAfterSending:
        break;
    }
    if (m_ended)
        tellAndLetGo();
}

void QuitWhileSending::progressed()
{
    if (m_questionUp && !m_mailing.isOver())
        m_view.updateQuestion(question());
}

void QuitWhileSending::ended()
{
    m_ended = true;
    m_view.sendEnded();
    // The question stays until it is answered, so that a click or a key meant for it never lands on
    // the report; its answer brings the report.
    if (m_questionUp) {
        m_view.updateQuestion(question());
        return;
    }
    tellAndLetGo();
}

void QuitWhileSending::tellAndLetGo()
{
    if (!m_sessionEnding) {
        if (m_mailing.failures().isEmpty() && !m_mailing.wasStopped())
            m_view.chime();
        const SendReport report = SendEndReport(m_appTitle, m_mailing);
        const bool read = report.text.isEmpty() || m_view.tell(report);
        const SendRecord* record = m_mailing.record();
        if (read && record && !m_mailing.finish())
            m_view.tell({SendRecordKeptNote(m_appTitle, record->path(), record->problem()), {}});
    }
    const std::function<void()> quit = std::exchange(m_quit, {});
    m_view.sendOver();
    if (quit)
        quit();
}

QString QuitWhileSending::question() const
{
    const qsizetype total = m_mailing.recipients().size();
    return QuitWhileSendingQuestion(m_appTitle, m_mailing.isOver() ? 0 : total - m_mailing.done(), total);
}
