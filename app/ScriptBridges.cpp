#include "app/ScriptBridges.h"

#include "platform/ScriptService.h"

#include <QCoreApplication>
#include <QtDebug>

using namespace std::chrono_literals;

namespace {
// The checklist asks four times a second and waits each time, so a stuck answer must not freeze
// the window for long.
constexpr auto mailRunningLimit = 1s;
// msmtp has no network time-out unless the user sets one; a dead server must not hang a send forever.
constexpr auto sendLimit = 120s;

ScriptResult runScript(int id, const QVariantList& values,
                       std::chrono::milliseconds limit = ScriptService::defaultTimeLimit)
{
    QList<ScriptParameter> parameters;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        if (value.typeId() == QMetaType::Int)
            parameters.append(value.toInt());
        else
            parameters.append(value.toString());
        QCoreApplication::processEvents();
    }
    return ScriptService::instance().run(id, parameters, limit);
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
    return runScript(172, parameters, mailRunningLimit).output;
}

QString Mail_EmailAddresses(const QVariantList& parameters)
{
    return runScript(173, parameters).output;
}

QString Mail_FullName(const QVariantList& parameters)
{
    return runScript(174, parameters).output;
}

bool OutgoingMail4(const QVariantList& parameters)
{
    const ScriptResult result = runScript(177, parameters, sendLimit);
    if (!result.ok) {
        const QString why =
            result.timedOut ? QStringLiteral("timed out") : QStringLiteral("status %1").arg(result.exitCode);
        qWarning().noquote()
            << QStringLiteral("Sending failed (%1): %2").arg(why, result.errorOutput.trimmed());
    }
    return result.ok;
}

void LaunchSelf(const QVariantList& parameters)
{
    runScript(178, parameters);
}
