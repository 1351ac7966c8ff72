/*
 * Turns the OutgoingMail4 bridge's callback into a blocking call: the result lands in a local
 * optional while the test's event loop spins until it is set or Patience runs out.
 */
#include "tests/support/OutgoingMails.h"

#include "tests/support/Patience.h"

#include <QObject>
#include <QTest>

#include <optional>

OutgoingMailResult sendAndWait(const QVariantList& parameters, const QString& sendFolder)
{
    QObject context;
    std::optional<OutgoingMailResult> outcome;
    OutgoingMail4(parameters, sendFolder, &context,
                  [&outcome](const OutgoingMailResult& result) { outcome = result; });
    if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, Patience))
        return {false, QStringLiteral("the test's patience ran out"), false};
    return *outcome;
}
