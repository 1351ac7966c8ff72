#include "tests/support/MailChecks.h"

#include "app/core/MailCheck.h"
#include "platform/core/ScriptService.h"
#include "tests/support/FakeScripts.h"
#include "tests/support/Patience.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

bool waitForMailCheck(const FakeScripts& scripts)
{
    return QTest::qWaitFor([&scripts] { return scripts.runsUnderWay() == 0; }, Patience);
}

QString checkedAnswer(MailCheck& check)
{
    QSignalSpy answers(&check, &MailCheck::answered);
    check.answer({});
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
