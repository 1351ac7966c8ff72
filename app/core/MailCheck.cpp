#include "app/core/MailCheck.h"

#include "platform/core/ScriptResult.h"
#include "platform/core/ScriptService.h"

#include <algorithm>
#include <optional>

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
// The script's exit status (EX_TEMPFAIL) when it could not ask msmtp, which could not start, say.
constexpr int couldNotAskMsmtp = 75;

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

// Why Mail cannot send comes between that empty line and the answer, on lines of its own.
QString whyOf(const QStringList& lines)
{
    const qsizetype start = lines.indexOf(QString()) + 1;
    return start > 0 && start < lines.size()
               ? lines.mid(start, lines.size() - 1 - start).join(QLatin1Char('\n'))
               : QString();
}
} // namespace

MailCheck::MailCheck(QObject* parent, Clock clock)
    : QObject(parent), m_clock(std::move(clock)), m_wait(firstWait)
{}

QString MailCheck::answer(const QList<ScriptParameter>& parameters)
{
    if (m_running || m_stamping.isRunning())
        return m_latest.text;
    // While the latest answer may hold, stamps equal to its own leave nothing to do: the stamping then
    // ends without waking this thread, which is what the ticks find nearly always.
    const std::optional<FileStamps> holding =
        mayHold(parameters) ? std::optional(m_latest.stamps) : std::nullopt;
    m_stamping.start(
        [places = m_latest.places, holding]() -> std::optional<FileStamps> {
            FileStamps stamps = FileStamps::take(places);
            if (holding && stamps == *holding)
                return std::nullopt;
            return stamps;
        },
        [this, parameters](const FileStamps& stamps) { stamped(parameters, stamps); });
    return m_latest.text;
}

void MailCheck::stamped(const QList<ScriptParameter>& parameters, const FileStamps& stamps)
{
    if (!mayHold(parameters) || stamps != m_latest.stamps)
        start(parameters, stamps);
}

bool MailCheck::mayHold(const QList<ScriptParameter>& parameters) const
{
    return m_clock() < m_latest.heldUntil && m_latest.parameters == parameters &&
           sameEnvironment(m_latest.environment);
}

void MailCheck::start(const QList<ScriptParameter>& parameters, const FileStamps& stamps)
{
    m_running = true;
    // The places of the latest answer are likely those of this one: stamped before the script reads
    // them, they prove that nothing changed since it did.
    m_stampsAtStart = stamps;
    m_environmentAtStart = environment();
    m_parametersAtStart = parameters;
    ScriptService::instance().start(mailRunningScript, parameters, mailRunningLimit, this,
                                    [this](const ScriptResult& result) { take(result); });
}

void MailCheck::take(const ScriptResult& result)
{
    const QStringList lines = result.output.split(QLatin1Char('\n'));
    const QStringList named = placesOf(lines);
    // A check that ran to its end on the places it named answers the same until they change. One that
    // was stopped, or could not name them, told nothing for sure; the places of the latest check that
    // named any are the best known, and a change to them is worth a check at once.
    const bool sure =
        !result.timedOut && result.exitCode >= 0 && result.exitCode != couldNotAskMsmtp && !named.isEmpty();
    const QStringList places = named.isEmpty() ? m_latest.places : named;
    const QString text = result.timedOut ? QString() : lines.constLast();
    const QString why = result.timedOut ? QString() : whyOf(lines);
    if (places == m_latest.places) {
        keep(text, why, sure, places, m_stampsAtStart);
        return;
    }
    // Other places are stamped only now, as if at the start: a file written since then is taken as
    // unsettled, so that the answer is worked out again.
    m_stamping.start(
        [places, startedAt = m_stampsAtStart.takenAt()] {
            return std::optional<FileStamps>(FileStamps::take(places, startedAt));
        },
        [this, text, why, sure, places](const FileStamps& stamps) { keep(text, why, sure, places, stamps); });
}

void MailCheck::keep(const QString& text, const QString& why, bool sure, const QStringList& places,
                     const FileStamps& stamps)
{
    m_running = false;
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
    m_latest = {text, places, stamps, m_environmentAtStart, m_parametersAtStart, heldUntil};
    emit answered(text, why);
}
