/*
 * Builds the text of the boxes that end a send, or that tell at start of a send cut short. Each
 * public function picks a heading and runs its recipients through listed(). That shortens each
 * entry with shown() and caps the box at ten lines, while keeping every line whole for the
 * details. Paragraphs are joined with addParagraph(). The details are filled only when some list
 * was cut, so a short report has none. SendEndReport chooses between the stopped and failure
 * reports and appends the note on where the send record could not be kept.
 */
#include "app/core/SendFailureReport.h"

#include "app/core/SendRecord.h"
#include "platform/core/Text.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace {
constexpr qsizetype listedAtMost = 10;
constexpr qsizetype addressLength = 60;
constexpr qsizetype reasonLength = 100;

const QString paragraph = Text::endOfLine() + Text::endOfLine();

// A line break inside an address would show it as two, and one very long line would make the box
// taller than the screen: the text becomes one line and the middle of a long one goes.
QString shown(const QString& text, qsizetype limit)
{
    // Line breaks are removed before measuring, so the limit counts the single line that shows.
    const QString line = Text::singleLine(text);
    if (line.size() <= limit)
        return line;
    // Example: a 61-character address at limit 60 keeps its first 29 characters, an ellipsis and
    // its last 30, 60 in all; dropping a surrogate half can leave one or two fewer.
    QString head = line.left((limit - 1) / 2);
    QString tail = line.right(limit - 1 - head.size());
    // Never half a character outside the Basic Multilingual Plane.
    if (head.back().isHighSurrogate())
        head.chop(1);
    if (tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return head + QChar(0x2026) + tail;
}

QString named(const QString& recipient)
{
    // An empty recipient would otherwise show as nothing before the colon.
    return recipient.isEmpty() ? QStringLiteral("(empty address)") : recipient;
}

QString shownRecipient(const QString& recipient)
{
    return shown(named(recipient), addressLength);
}

// A list of recipients as the box shows it, at most ten of them and then how many more there are, and
// as the details give it, whole.
struct Listing {
    QString shown;
    QString whole;
    bool cut = false;
};

template <typename Item>
Listing listed(const QList<Item>& items, const std::function<QString(const Item&, bool whole)>& line)
{
    QStringList shownLines;
    QStringList wholeLines;
    // With 12 items, the box gets lines for the first ten and "and 2 more", the details get all 12
    // lines, and cut is true; with ten or fewer the two texts hold the same lines.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i < listedAtMost)
            shownLines << line(items.at(i), false);
        wholeLines << line(items.at(i), true);
    }
    if (items.size() > listedAtMost)
        shownLines << QStringLiteral("and %1 more").arg(items.size() - listedAtMost);
    return {shownLines.join(Text::endOfLine()), wholeLines.join(Text::endOfLine()),
            items.size() > listedAtMost};
}

Listing recipientsListed(const QStringList& recipients)
{
    return listed<QString>(recipients, [](const QString& recipient, bool whole) {
        return whole ? Text::singleLine(named(recipient)) : shownRecipient(recipient);
    });
}

void addParagraph(QString& text, const QString& paragraphText)
{
    // Adds nothing for empty text, and puts a blank line before the new paragraph only when text
    // already holds something, so a report that starts empty can begin with a note.
    if (!paragraphText.isEmpty())
        text += (text.isEmpty() ? QString() : paragraph) + paragraphText;
}

// The failures, one a line, under the heading (nothing under it when there are none), then the note.
SendReport report(const QString& heading, const QList<SendFailure>& failures, const QString& note = {})
{
    const Listing lines = listed<SendFailure>(failures, [](const SendFailure& failure, bool whole) {
        if (whole)
            return Text::singleLine(named(failure.recipient) + QStringLiteral(": ") + failure.reason);
        return shownRecipient(failure.recipient) + QStringLiteral(": ") + shown(failure.reason, reasonLength);
    });
    // The heading always opens the text, so the lines always follow a blank line; details carry
    // the whole list only when the box had to leave failures out.
    SendReport told{heading, lines.cut ? lines.whole : QString()};
    addParagraph(told.text, lines.shown);
    addParagraph(told.text, note);
    // One failure of the mail setup is enough for the hint, which comes last, after the note.
    if (std::any_of(failures.cbegin(), failures.cend(),
                    [](const SendFailure& f) { return f.mailSetupFailed; }))
        addParagraph(told.text, QStringLiteral("Check your mail settings and try again."));
    return told;
}

// The paragraph that tells from which recipient on the record could not be kept, and why; empty when
// it was kept throughout.
QString unrecordedNote(const QString& appTitle, const Mailing& mailing)
{
    const SendRecord* record = mailing.record();
    const std::optional<qsizetype> from = record ? record->unkeptFrom() : std::nullopt;
    if (!from)
        return {};
    const QString where = record->path() + QStringLiteral(": ") + record->problem() + QStringLiteral(".");
    // Zero means the record was never made, so nothing about any recipient was kept.
    if (*from == 0)
        return QStringLiteral("This send could not be recorded in ") + where + QStringLiteral(" Had ") +
               appTitle +
               QStringLiteral(" been ended during the send, its next start could not have told you which "
                              "recipients the document did not reach.");
    // The count is shown from one: an unkeptFrom of 4 names the fifth recipient.
    return QStringLiteral("From recipient %1 (%2) on, this send could not be recorded in ")
               .arg(*from + 1)
               .arg(shownRecipient(mailing.recipients().value(*from))) +
           where + QStringLiteral(" Had ") + appTitle +
           QStringLiteral(" been ended during the send, its next start could have told you only that those "
                          "recipients may or may not have received the document.");
}
} // namespace

SendReport SendFailureReport(const QList<SendFailure>& failures)
{
    return report(QStringLiteral("The document could not be sent to:"), failures);
}

SendReport SendStoppedReport(const QList<SendFailure>& failures, qsizetype total,
                             const std::optional<QString>& stoppedGoingOut)
{
    // Without failures the heading stays this plain sentence and report() adds no lines under it.
    QString heading = QStringLiteral("Sending was stopped.");
    if (!failures.isEmpty()) {
        // A single message is named as such; otherwise, say, 3 failures out of 20 give "3 of 20
        // messages".
        const QString count = total == 1
                                  ? QStringLiteral("the message")
                                  : QStringLiteral("%1 of %2 messages").arg(failures.size()).arg(total);
        heading = QStringLiteral("Sending was stopped: %1 did not go out. The document was not sent to:")
                      .arg(count);
    }
    // The server may have taken that message before the stop reached it.
    const QString mayHaveGone = stoppedGoingOut ? QStringLiteral("It may or may not have been sent to ") +
                                                      shownRecipient(*stoppedGoingOut) +
                                                      QStringLiteral(", whose message was going out when "
                                                                     "sending was stopped.")
                                                : QString();
    return report(heading, failures, mayHaveGone);
}

SendReport SendCutShortReport(const QString& appTitle, const SendCutShort& cutShort)
{
    // An unreadable record leaves nothing else to tell, so the reason alone makes the text and
    // there are no details.
    if (!cutShort.unreadable.isEmpty())
        return {appTitle + QStringLiteral(" was ended while it was sending, and the record of that send, ") +
                    cutShort.recordPath + QStringLiteral(", could not be read: ") + cutShort.unreadable +
                    QStringLiteral(".") + paragraph +
                    QStringLiteral("Some recipients may not have received the document."),
                {}};
    const QString document = shown(FolderItem(cutShort.document).name(), addressLength);
    SendReport told;
    told.text = cutShort.ended ? appTitle + QStringLiteral(" was ended before you had read how sending ") +
                                     document + QStringLiteral(" went.")
                               : appTitle + QStringLiteral(" was ended while it was sending ") + document +
                                     QStringLiteral(".");
    QStringList details;
    // Each non-empty list adds its heading and up to ten lines to the text, and its heading with
    // every recipient to details; an empty list adds neither.
    const auto tell = [&](const QString& heading, const QStringList& recipients) {
        if (recipients.isEmpty())
            return;
        const Listing lines = recipientsListed(recipients);
        told.text += paragraph + heading + paragraph + lines.shown;
        details << heading + Text::endOfLine() + lines.whole;
    };
    tell(QStringLiteral("The document was not sent to:"), cutShort.notSent);
    // The recipient going out then sits between the two lists, whichever of them is empty.
    if (!cutShort.mayHaveGone.isEmpty())
        told.text += paragraph + QStringLiteral("It may have been sent to ") +
                     shownRecipient(cutShort.mayHaveGone) +
                     QStringLiteral(", whose message was going out then.");
    tell(QStringLiteral("The record of the send could not be kept to its end, so the document may or may not "
                        "have been sent to:"),
         cutShort.unknown);
    // Details are kept only when a list was cut; then they hold both lists whole, the uncut one
    // too.
    if (cutShort.notSent.size() > listedAtMost || cutShort.unknown.size() > listedAtMost)
        told.details = details.join(paragraph);
    return told;
}

QString SendRecordKeptNote(const QString& appTitle, const QString& recordPath, const QString& why)
{
    return QStringLiteral("The record of the send, ") + recordPath +
           QStringLiteral(", could not be removed: ") + why + QStringLiteral(". ") + appTitle +
           QStringLiteral(" will tell of the send again at its next start, until the file can be removed.");
}

SendReport SendEndReport(const QString& appTitle, const Mailing& mailing)
{
    SendReport told;
    // A stop takes precedence over failures; a send with neither leaves text empty, so the report
    // may be the record note alone or nothing.
    if (mailing.wasStopped())
        told = SendStoppedReport(mailing.failures(), mailing.recipients().size(), mailing.stoppedGoingOut());
    else if (!mailing.failures().isEmpty())
        told = SendFailureReport(mailing.failures());
    addParagraph(told.text, unrecordedNote(appTitle, mailing));
    return told;
}
