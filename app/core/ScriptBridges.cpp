#include "app/core/ScriptBridges.h"

#include "app/core/MailCheck.h"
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

ScriptParameter scriptParameter(const QVariant& value)
{
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    return value.toString();
}

QList<ScriptParameter> scriptParameters(const QVariantList& values)
{
    QList<ScriptParameter> parameters;
    for (const QVariant& value : values)
        parameters.append(scriptParameter(value));
    return parameters;
}

MailCheck* usedMailCheck = nullptr;

ScriptResult runScript(int id, const QVariantList& values)
{
    return ScriptService::instance().run(id, scriptParameters(values), ScriptService::defaultTimeLimit);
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

void UseMailCheck(MailCheck* check)
{
    usedMailCheck = check;
}

QString MailRunning(const QVariantList& parameters)
{
    return usedMailCheck ? usedMailCheck->answer(scriptParameters(parameters)) : QString();
}

QString Mail_EmailAddresses(const QVariantList& parameters)
{
    return runScript(173, parameters).output;
}

QString Mail_FullName(const QVariantList& parameters)
{
    return runScript(174, parameters).output;
}

void OutgoingMail4(const QVariantList& parameters, const QString& sendFolder, QObject* context,
                   std::function<void(const OutgoingMailResult&)> sent)
{
    const auto outcome = [sent = std::move(sent)](const ScriptResult& result) {
        if (result.ok) {
            sent({true, QString(), false});
            return;
        }
        qWarning().noquote() << QStringLiteral("Sending failed (%1): %2")
                                    .arg(result.timedOut ? QStringLiteral("timed out")
                                                         : QStringLiteral("status %1").arg(result.exitCode),
                                         result.errorOutput.trimmed());
        const bool blamesInput = result.exitCode == addressRefused || result.exitCode == documentRefused;
        sent({false, sendFailureReason(result), !blamesInput});
    };
    // Always set, so that a variable the program inherited cannot point the script elsewhere.
    ScriptService::instance().start(177, scriptParameters(parameters), sendLimit, context, outcome,
                                    {{sendCacheVariable, sendFolder}});
}

void LaunchSelf(const QVariantList& parameters)
{
    runScript(178, parameters);
}
