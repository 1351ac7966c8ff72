#include "tests/support/MailChecks.h"

#include "app/MailCheck.h"
#include "app/ScriptBridges.h"
#include "platform/core/ScriptService.h"
#include "tests/support/Patience.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

bool waitForMailCheck()
{
    return QTest::qWaitFor([] { return !MailCheck::instance().isRunning(); }, Patience);
}

QString checkedMailRunning()
{
    QSignalSpy answers(&MailCheck::instance(), &MailCheck::answered);
    const QString kept = MailRunning({});
    if (answers.isEmpty() && !MailCheck::instance().isRunning())
        return kept;
    if (answers.isEmpty() && !answers.wait(Patience))
        return QStringLiteral("no answer");
    return answers.constLast().value(0).toString();
}

QStringList placesTheMailCheckNames()
{
    const ScriptResult result = ScriptService::instance().run(172, {}, ScriptService::defaultTimeLimit);
    if (!result.ok)
        return {QStringLiteral("error: ") + result.errorOutput};
    const QStringList lines = result.output.split(QLatin1Char('\n'));
    return lines.first(std::max(lines.indexOf(QString()), qsizetype(0)));
}
