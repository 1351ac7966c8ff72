#include "windows/main/SendFailureReport.h"

#include "platform/core/Text.h"

#include <QStringList>

#include <algorithm>

namespace {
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
    QString head = line.left((limit - 1) / 2);
    QString tail = line.right(limit - 1 - head.size());
    // Never half a character outside the Basic Multilingual Plane.
    if (head.back().isHighSurrogate())
        head.chop(1);
    if (tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return head + QChar(0x2026) + tail;
}

QString report(const QString& heading, const QList<SendFailure>& failures)
{
    QStringList lines;
    for (qsizetype i = 0; i < std::min(failures.size(), listedAtMost); ++i) {
        const SendFailure& failure = failures.at(i);
        const QString recipient =
            failure.recipient.isEmpty() ? QStringLiteral("(empty address)") : failure.recipient;
        lines << shown(recipient, addressLength) + QStringLiteral(": ") + shown(failure.reason, reasonLength);
    }
    if (failures.size() > listedAtMost)
        lines << QStringLiteral("and %1 more").arg(failures.size() - listedAtMost);

    const QString paragraph = Text::endOfLine() + Text::endOfLine();
    QString text = heading + paragraph + lines.join(Text::endOfLine());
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
    const QString count = total == 1 ? QStringLiteral("the message")
                                     : QStringLiteral("%1 of %2 messages").arg(failures.size()).arg(total);
    return report(
        QStringLiteral("Sending was stopped: %1 did not go out. The document was not sent to:").arg(count),
        failures);
}
