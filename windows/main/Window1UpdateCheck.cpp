/*
 * Reports the result of the update check made through UpdateCheck: the reply page must be a
 * five-character version such as "1.0.3", which is compared with the running version and told in a
 * message box, while a failed request or an unusable reply shows FailedToCheck.
 */
#include "windows/main/Window1.h"

#include "app/App.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"

namespace {

const QString FailedToCheck = QStringLiteral("An error occured") + Text::endOfLine() + Text::endOfLine() +
                              QStringLiteral("Failed to check for new updates.");

// A version page holds digits and dots only, such as "1.0.3".
bool isVersionText(const QString& text)
{
    // Needs at least one ASCII digit and nothing but dots besides: "1.0.3" passes, while "" and
    // "..." fail.
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (c != QLatin1Char('.'))
            return false;
    }
    return digit;
}

} // namespace

void Window1::UpdateCheck_PageReceived(const QString&, int status,
                                       const QList<QPair<QByteArray, QByteArray>>&, const QString& content)
{
    const QString running = App().longVersion();
    if (running.length() != 5) {
        Dialogs::messageBox(QStringLiteral("An error has occured.") + Text::endOfLine() + Text::endOfLine() +
                            QStringLiteral("Failed to check for new updates..."));
        return;
    }
    // An error page or anything but a version is a failed check, not "no update".
    if (status < 200 || status > 299 || content.length() != 5 || !isVersionText(content)) {
        Dialogs::messageBox(FailedToCheck);
        return;
    }
    const QString dot = QStringLiteral(".");
    // With the dots removed, the versions compare as numbers: a running "1.0.3" gives 103 and a
    // reply of "1.1.0" gives 110, so an update is reported.
    const double runningValue = Text::val(Text::replaceAll(running, dot, QString()));
    const double replyValue = Text::val(Text::replaceAll(content, dot, QString()));
    // An equal or lower reply reports that no update is available.
    if (runningValue < replyValue)
        Dialogs::messageBox(App().AppTitle + QStringLiteral(" Version ") + content +
                            QStringLiteral(" is available."));
    else
        Dialogs::messageBox(
            QStringLiteral(
                "There is no update available.  You are currently running the latest version of ") +
            App().AppTitle);
}

void Window1::UpdateCheck_Error(int)
{
    Dialogs::messageBox(FailedToCheck);
}
