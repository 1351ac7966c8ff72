/*
 * Waits for the background Mail check and reads its answers. The waiters poll, within Patience,
 * until the count of background file calls, and for a full check also the fake scripts' runs,
 * reach zero. tick and checkedAnswerAndWhy ask through answer and spy on the answered signal,
 * while placesTheMailCheckNames runs the check's script directly through the script service.
 */
#include "tests/support/MailChecks.h"

#include "app/core/MailCheck.h"
#include "platform/core/BackgroundFileCall.h"
#include "platform/core/ScriptService.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/Patience.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

bool waitForFileCalls()
{
    return QTest::qWaitFor([] { return BackgroundFileCall::callsUnderWay() == 0; }, Patience);
}

bool waitForMailCheck(const FakeScripts& scripts)
{
    // Each step starts the next before it is over, so that both counts are nought only at the end.
    return QTest::qWaitFor(
        [&scripts] { return scripts.runsUnderWay() == 0 && BackgroundFileCall::callsUnderWay() == 0; },
        Patience);
}

QString tick(MailCheck& check, const FakeScripts& scripts)
{
    QSignalSpy answers(&check, &MailCheck::answered);
    const QString latest = check.answer({});
    if (!waitForMailCheck(scripts))
        return QStringLiteral("no answer");
    // When nothing was emitted, the answer the call returned at once stands; otherwise the latest
    // emission's first argument is the newer answer.
    return answers.isEmpty() ? latest : answers.constLast().value(0).toString();
}

QString checkedAnswer(MailCheck& check)
{
    return checkedAnswerAndWhy(check).answer;
}

CheckedAnswer checkedAnswerAndWhy(MailCheck& check)
{
    QSignalSpy answers(&check, &MailCheck::answered);
    check.answer({});
    // The signal may already have come during answer itself, so the wait happens only while the
    // spy is still empty.
    if (answers.isEmpty() && !answers.wait(Patience))
        return {QStringLiteral("no answer"), QString()};
    return {answers.constLast().value(0).toString(), answers.constLast().value(1).toString()};
}

QStringList placesTheMailCheckNames()
{
    const ScriptResult result = ScriptService::instance().run(172, {}, ScriptService::defaultTimeLimit);
    if (!result.ok)
        return {QStringLiteral("error: ") + result.errorOutput};
    const QStringList lines = result.output.split(QLatin1Char('\n'));
    // Only the lines before the first empty line are taken as names.
    return lines.first(std::max(lines.indexOf(QString()), qsizetype(0)));
}
