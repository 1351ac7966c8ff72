#include "app/core/MailCheck.h"

#include "platform/core/ScriptResult.h"
#include "platform/core/ScriptService.h"

#include <algorithm>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {
constexpr int mailRunningScript = 172;
// Nothing waits for the check, but one stopped here leaves Mail off until it runs again: the limit
// ends a check that hangs (on a file server, say), with room for Python to start on a busy machine.
constexpr auto mailRunningLimit = 5s;
// A check that could not tell for sure would most likely fail the same way at the next tick. Asked
// again after a wait, doubled after each such check, a passing stall (a slow network home) turns
// Mail back on by itself, and a lasting cause (a HOME that cannot be named on a line) costs a
// process every few minutes.
constexpr std::chrono::steady_clock::duration firstWait = 30s;
constexpr std::chrono::steady_clock::duration longestWait = 4min;

// Every variable the script inherits, as the C library holds them: the places it looks at follow
// HOME, XDG_CONFIG_HOME and PATH, by rules that are the script's alone.
QByteArrayList environment()
{
    QByteArrayList variables;
    for (char** variable = environ; *variable; ++variable)
        variables.append(*variable);
    return variables;
}

bool sameEnvironment(const QByteArrayList& variables)
{
    qsizetype index = 0;
    for (char** variable = environ; *variable; ++variable, ++index) {
        if (index == variables.size() || variables.at(index) != *variable)
            return false;
    }
    return index == variables.size();
}

// The script names the places it looked at, one a line, then an empty line, then gives its answer.
// They come first so that a run stopped at the limit still names them; without the empty line the
// list is cut short and names nothing for sure.
QStringList placesOf(const QStringList& lines)
{
    const qsizetype end = lines.indexOf(QString());
    return end > 0 ? lines.first(end) : QStringList();
}
} // namespace

MailCheck::MailCheck(QObject* parent, Clock clock)
    : QObject(parent), m_clock(std::move(clock)), m_wait(firstWait)
{}

QString MailCheck::answer(const QList<ScriptParameter>& parameters)
{
    if (!m_running && !holds(parameters))
        start(parameters);
    return m_latest.text;
}

bool MailCheck::holds(const QList<ScriptParameter>& parameters) const
{
    return m_clock() < m_latest.heldUntil && m_latest.parameters == parameters &&
           sameEnvironment(m_latest.environment) && FileStamps::take(m_latest.places) == m_latest.stamps;
}

void MailCheck::start(const QList<ScriptParameter>& parameters)
{
    m_running = true;
    ::clock_gettime(CLOCK_REALTIME, &m_startedAt);
    // The places of the latest answer are likely those of this one: stamped before the script reads
    // them, they prove that nothing changed since it did.
    m_stampsAtStart = FileStamps::take(m_latest.places, m_startedAt);
    m_environmentAtStart = environment();
    m_parametersAtStart = parameters;
    ScriptService::instance().start(mailRunningScript, parameters, mailRunningLimit, this,
                                    [this](const ScriptResult& result) { take(result); });
}

void MailCheck::take(const ScriptResult& result)
{
    m_running = false;
    const QStringList lines = result.output.split(QLatin1Char('\n'));
    const QStringList named = placesOf(lines);
    // A check that ran to its end on the places it named answers the same until they change. One that
    // was stopped, or could not name them, told nothing for sure; the places of the latest check that
    // named any are the best known, and a change to them is worth a check at once.
    const bool sure = !result.timedOut && result.exitCode >= 0 && !named.isEmpty();
    const QStringList places = named.isEmpty() ? m_latest.places : named;
    // Other places are stamped only now, as if at the start: a file written since then is taken as
    // unsettled, so that the answer is worked out again.
    const FileStamps stamps =
        places == m_latest.places ? m_stampsAtStart : FileStamps::take(places, m_startedAt);
    const auto now = m_clock();
    std::chrono::steady_clock::time_point heldUntil;
    if (!sure) {
        heldUntil = now + m_wait;
        m_wait = std::min(m_wait * 2, longestWait);
    } else {
        m_wait = firstWait;
        // An answer read from files still being written may be outdated by a change their stamps
        // cannot show.
        heldUntil = stamps.settled() ? std::chrono::steady_clock::time_point::max() : now;
    }
    const QString text = result.timedOut ? QString() : lines.constLast();
    m_latest = {text, places, stamps, m_environmentAtStart, m_parametersAtStart, heldUntil};
    emit answered(text);
}
