/*
 * Builds the texts that tell how a send ended. report and SendCutShortReport both put a heading
 * over lines from listed, which keeps ten and counts the rest; recipients pass through
 * shownRecipient and reasons through shown, which flattens control characters and cuts long text
 * in the middle. report adds the mail-settings hint when any failure flags the setup.
 */
#include "windows/main/SendFailureReport.h"

#include "app/SendRecord.h"
#include "platform/core/Text.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace {
// Lines listed before the rest are only counted, and the lengths, in UTF-16 code units, to which
// addresses and reasons are cut.
constexpr qsizetype listedAtMost = 10;
constexpr qsizetype addressLength = 60;
constexpr qsizetype reasonLength = 100;

// A line break inside an address would show it as two, and one very long line would make the box
// taller than the screen: control characters become spaces and the middle of a long text goes.
QString shown(const QString& text, qsizetype limit)
{
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (line.size() <= limit)
        return line;
    // With limit 60 and a 100-character text, head takes 59 / 2 = 29, tail takes 60 - 1 - 29 = 30,
    // and with the ellipsis the result is exactly 60.
    QString head = line.left((limit - 1) / 2);
    QString tail = line.right(limit - 1 - head.size());
    // Never half a character outside the Basic Multilingual Plane.
    if (head.back().isHighSurrogate())
        head.chop(1);
    if (tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return head + QChar(0x2026) + tail;
}

QString shownRecipient(const QString& recipient)
{
    // An empty recipient still gets a visible name instead of a bare colon.
    return shown(recipient.isEmpty() ? QStringLiteral("(empty address)") : recipient, addressLength);
}

// At most ten lines, then how many more there are.
QString listed(const QList<SendFailure>& failures, const std::function<QString(const SendFailure&)>& line)
{
    QStringList lines;
    for (qsizetype i = 0; i < std::min(failures.size(), listedAtMost); ++i)
        lines << line(failures.at(i));
    // With 13 failures, ten lines show, then "and 3 more".
    if (failures.size() > listedAtMost)
        lines << QStringLiteral("and %1 more").arg(failures.size() - listedAtMost);
    return lines.join(Text::endOfLine());
}

// Two line breaks leave a blank line between the parts of a box.
const QString paragraph = Text::endOfLine() + Text::endOfLine();

QString report(const QString& heading, const QList<SendFailure>& failures)
{
    const QString lines = listed(failures, [](const SendFailure& failure) {
        return shownRecipient(failure.recipient) + QStringLiteral(": ") + shown(failure.reason, reasonLength);
    });
    QString text = heading + paragraph + lines;
    // Added once, however many failures flag the setup.
    if (std::any_of(failures.cbegin(), failures.cend(),
                    [](const SendFailure& f) { return f.mailSetupFailed; }))
        text += paragraph + QStringLiteral("Check your mail settings and try again.");
    return text;
}
} // namespace

QString SendFailureReport(const QList<SendFailure>& failures)
{
    return report(QStringLiteral("The document could not be sent to:"), failures);
}

QString SendStoppedReport(const QList<SendFailure>& failures, qsizetype total)
{
    // A one-message send says "the message"; otherwise, say 2 failures of 5, "2 of 5 messages".
    const QString count = total == 1 ? QStringLiteral("the message")
                                     : QStringLiteral("%1 of %2 messages").arg(failures.size()).arg(total);
    return report(
        QStringLiteral("Sending was stopped: %1 did not go out. The document was not sent to:").arg(count),
        failures);
}

QString SendCutShortReport(const QString& appTitle, const SendCutShort& cutShort)
{
    const QString heading = appTitle + QStringLiteral(" was ended while it was sending");
    // An unreadable record ends the text here: the document's name and the recipient lists are
    // left out, and only the record's path and the error are told.
    if (!cutShort.unreadable.isEmpty())
        return heading + QStringLiteral(", and the record of that send, ") + cutShort.recordPath +
               QStringLiteral(", could not be read: ") + cutShort.unreadable + QStringLiteral(".") +
               paragraph + QStringLiteral("Some recipients may not have received the document.");
    QString text = heading + QStringLiteral(" ") +
                   shown(FolderItem(cutShort.document).name(), addressLength) + QStringLiteral(".");
    if (!cutShort.notSent.isEmpty()) {
        QList<SendFailure> notSent;
        // Bare recipients become failures without a reason, so that listed caps them the same way.
        for (const QString& recipient : cutShort.notSent)
            notSent.append({recipient, {}, false});
        text += paragraph + QStringLiteral("The document was not sent to:") + paragraph +
                listed(notSent, [](const SendFailure& failure) { return shownRecipient(failure.recipient); });
    }
    if (!cutShort.mayHaveGone.isEmpty())
        text += paragraph + QStringLiteral("It may have been sent to ") +
                shownRecipient(cutShort.mayHaveGone) + QStringLiteral(", whose message was going out then.");
    return text;
}
