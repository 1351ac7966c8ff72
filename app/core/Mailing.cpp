#include "app/core/Mailing.h"

#include "app/core/OutgoingMailSession.h"
#include "app/core/ScriptBridges.h"
#include "app/core/SendRecord.h"

Mailing::Mailing(const FolderItem& supportFolder, const QString& programName, Message message,
                 QStringList recipients, QObject* parent)
    : QObject(parent), m_supportFolder(supportFolder), m_programName(programName),
      m_message(std::move(message)), m_recipients(std::move(recipients))
{}

Mailing::~Mailing() = default;

void Mailing::start()
{
    if (m_record)
        return;
    // Should the program be ended meanwhile, the next start names whom the document did not reach.
    m_record = std::make_unique<SendRecord>(m_supportFolder, m_message.document, m_recipients);
    m_session = std::make_unique<OutgoingMailSession>(m_programName, m_supportFolder);
    m_messageContext = std::make_unique<QObject>();
    QMetaObject::invokeMethod(this, &Mailing::sendNext, Qt::QueuedConnection);
}

void Mailing::sendNext()
{
    if (m_stopped)
        return;
    if (m_done == m_recipients.size()) {
        m_record->ended();
        end();
        return;
    }
    m_record->sending(m_done);
    m_inFlight = true;
    OutgoingMail4({m_recipients.at(m_done), m_message.subject, m_message.sender, m_message.document},
                  m_session->folder(), m_messageContext.get(),
                  [this](const OutgoingMailResult& result) { messageEnded(result); });
}

void Mailing::messageEnded(const OutgoingMailResult& result)
{
    m_inFlight = false;
    const qsizetype index = m_done++;
    if (!result.sent) {
        m_failures.append({m_recipients.at(index), result.reason, result.mailSetupFailed});
        m_record->failed(index);
    }
    emit progressed();
    // Through the event loop, which takes whatever came meanwhile before the next message starts.
    QMetaObject::invokeMethod(this, &Mailing::sendNext, Qt::QueuedConnection);
}

void Mailing::stop()
{
    // The last message ended a moment ago, and the send's end is on its way: it records the end.
    if (m_stopped || m_over || !m_record || (!m_inFlight && m_done == m_recipients.size()))
        return;
    m_stopped = true;
    m_messageContext.reset();
    if (m_inFlight) {
        m_inFlight = false;
        m_stoppedGoingOut = m_done++;
    }
    for (qsizetype i = m_done; i < m_recipients.size(); ++i)
        m_failures.append({m_recipients.at(i), QStringLiteral("sending was stopped"), false});
    // Not from within the caller, which may be a box's answer or the end of the session.
    QMetaObject::invokeMethod(this, &Mailing::end, Qt::QueuedConnection);
}

void Mailing::end()
{
    if (m_over)
        return;
    m_over = true;
    // What the messages shared goes with the send, before anything is told of it.
    m_session.reset();
    m_messageContext.reset();
    emit ended();
}

std::optional<QString> Mailing::stoppedGoingOut() const
{
    if (!m_stoppedGoingOut)
        return std::nullopt;
    return m_recipients.at(*m_stoppedGoingOut);
}

bool Mailing::finish()
{
    return !m_record || m_record->finish();
}
