#include "app/ScriptBridges.h"

#include "app/App.h"
#include "app/MailCheck.h"
#include "platform/core/EventLoopWait.h"
#include "platform/core/ScriptService.h"

#include <QtDebug>

using namespace std::chrono_literals;

namespace {
// The script gives msmtp a network time-out of its own; this only stops a script that hangs anyway.
constexpr auto sendLimit = 120s;
// The send script ends its standard error with this and the reason a message did not go out.
const QLatin1String sendReasonPrefix("OutgoingMail4: ");
// Exit statuses that blame the address or the document rather than the mail setup; msmtp gives the
// first when the server refuses an address.
constexpr int addressRefused = 65;
constexpr int documentRefused = 66;
// Where the send script may keep what is the same for every message of one send.
const QString sendCacheVariable = QStringLiteral("OUTGOINGMAIL4_CACHE");

QList<ScriptParameter> scriptParameters(const QVariantList& values)
{
    QList<ScriptParameter> parameters;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        if (value.typeId() == QMetaType::Int)
            parameters.append(value.toInt());
        else
            parameters.append(value.toString());
        EventLoopWait::yield();
    }
    return parameters;
}

ScriptResult runScript(int id, const QVariantList& values,
                       std::chrono::milliseconds limit = ScriptService::defaultTimeLimit,
                       const ScriptService::Environment& environment = {})
{
    return ScriptService::instance().run(id, scriptParameters(values), limit, environment);
}

QString sendFailureReason(const ScriptResult& result)
{
    if (result.timedOut)
        return QStringLiteral("no answer within %1 seconds; sending was stopped").arg(sendLimit.count());
    const QStringList lines = result.errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->startsWith(sendReasonPrefix))
            return line->mid(sendReasonPrefix.size()).trimmed();
    }
    if (result.exitCode < 0)
        return QStringLiteral("the mail script could not run");
    return QStringLiteral("the mail script failed with status %1").arg(result.exitCode);
}
} // namespace

QString AddressBookMail(const QVariantList& parameters)
{
    return runScript(169, parameters).output;
}

void LaunchMail(const QVariantList& parameters)
{
    runScript(170, parameters);
}

void LaunchABook(const QVariantList& parameters)
{
    runScript(171, parameters);
}

QString MailRunning(const QVariantList& parameters)
{
    return App().mailCheck().answer(scriptParameters(parameters));
}

QString Mail_EmailAddresses(const QVariantList& parameters)
{
    return runScript(173, parameters).output;
}

QString Mail_FullName(const QVariantList& parameters)
{
    return runScript(174, parameters).output;
}

OutgoingMailResult OutgoingMail4(const QVariantList& parameters, const QString& sendFolder)
{
    // Always set, so that a variable the program inherited cannot point the script elsewhere.
    const ScriptResult result = runScript(177, parameters, sendLimit, {{sendCacheVariable, sendFolder}});
    if (result.ok)
        return {true, QString(), false};
    qWarning().noquote() << QStringLiteral("Sending failed (%1): %2")
                                .arg(result.timedOut ? QStringLiteral("timed out")
                                                     : QStringLiteral("status %1").arg(result.exitCode),
                                     result.errorOutput.trimmed());
    const bool blamesInput = result.exitCode == addressRefused || result.exitCode == documentRefused;
    return {false, sendFailureReason(result), !blamesInput};
}

void LaunchSelf(const QVariantList& parameters)
{
    runScript(178, parameters);
}
