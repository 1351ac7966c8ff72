#include "app/MailCheck.h"

#include "platform/core/ScriptResult.h"
#include "platform/core/ScriptService.h"

#include <QCoreApplication>
#include <QPointer>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {
constexpr int mailRunningScript = 172;
// Nothing waits for the check, but one stopped here keeps its answer until msmtp's files change: the
// limit ends a check that hangs (on a file server, say), with room for Python to start on a busy
// machine.
constexpr auto mailRunningLimit = 5s;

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

MailCheck& MailCheck::instance()
{
    // The application's child, so that a script still running ends with the program.
    static QPointer<MailCheck> check;
    if (!check)
        check = new MailCheck(QCoreApplication::instance());
    return *check;
}

MailCheck::MailCheck(QObject* parent) : QObject(parent) {}

QString MailCheck::answer(const QList<ScriptParameter>& parameters)
{
    if (!m_running && !holds(parameters))
        start(parameters);
    return m_latest.text;
}

void MailCheck::forget()
{
    m_latest = {};
    m_running = false;
    ++m_run;
}

bool MailCheck::holds(const QList<ScriptParameter>& parameters) const
{
    return m_latest.kept && m_latest.parameters == parameters && sameEnvironment(m_latest.environment) &&
           FileStamps::take(m_latest.places) == m_latest.stamps;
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
    const quint64 run = ++m_run;
    ScriptService::instance().start(mailRunningScript, parameters, mailRunningLimit, this,
                                    [this, run](const ScriptResult& result) {
                                        if (run == m_run)
                                            take(result);
                                    });
}

void MailCheck::take(const ScriptResult& result)
{
    m_running = false;
    const QStringList lines = result.output.split(QLatin1Char('\n'));
    const QStringList places = placesOf(lines);
    // Other places are stamped only now, as if at the start: a file written since then is taken as
    // unsettled, so that the answer is worked out again.
    const FileStamps stamps =
        places == m_latest.places ? m_stampsAtStart : FileStamps::take(places, m_startedAt);
    // A check that ran to its end, or hung reading the same files, answers the same until they change;
    // one that could not run, or was stopped by the program, said nothing about them. An answer read
    // from files still being written may be outdated by a change their stamps cannot show.
    const bool ranOnFiles = result.timedOut || result.exitCode >= 0;
    const QString text = result.timedOut ? QString() : lines.constLast();
    m_latest = {text,
                places,
                stamps,
                m_environmentAtStart,
                m_parametersAtStart,
                ranOnFiles && !places.isEmpty() && stamps.settled()};
    emit answered(text);
}
