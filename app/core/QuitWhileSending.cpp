#include "app/core/QuitWhileSending.h"

#include "platform/core/Text.h"

QString QuitWhileSendingQuestion(const QString& appTitle, qsizetype left, qsizetype total)
{
    QString state;
    if (total == 1)
        state = QStringLiteral("the message has not gone out yet.");
    else if (left == 1)
        state = QStringLiteral("1 of %1 messages has not gone out yet.").arg(total);
    else
        state = QStringLiteral("%1 of %2 messages have not gone out yet.").arg(left).arg(total);
    const QString them = left == 1 ? QStringLiteral("it has") : QStringLiteral("they have");
    return appTitle + QStringLiteral(" is still sending: ") + state + Text::endOfLine() + Text::endOfLine() +
           QStringLiteral("Quit once %1 gone out, or stop sending and quit now?").arg(them);
}

QStringList QuitWhileSendingChoices()
{
    return {QStringLiteral("Quit After Sending"), QStringLiteral("Stop Sending and Quit"),
            QStringLiteral("Cancel")};
}
