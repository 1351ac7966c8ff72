#pragma once

#include "app/core/Mailing.h"

#include <QList>
#include <QString>

#include <optional>

struct SendCutShort;

// What a box tells of a send: the text, short enough that the box fits on the screen, and, when the
// text had to leave recipients out, every one of them in the details, to read, select and copy.
struct SendReport {
    QString text;
    QString details;
};

// The box that ends a send with failures: one line per recipient with the reason, at most ten of
// them, each short enough that the box fits on the screen.
SendReport SendFailureReport(const QList<SendFailure>& failures);

// The box that ends a send the user stopped: how many of the `total` messages did not go out, then,
// as above, each recipient with the reason (the stopped messages among them), and the recipient
// whose message was going out at the stop, if any, who may or may not have got it.
SendReport SendStoppedReport(const QList<SendFailure>& failures, qsizetype total,
                             const std::optional<QString>& stoppedGoingOut);

// What the end of a send tells: the failures, or what a stop left unsent, and where the record could
// not be kept; empty when every message went out and was recorded.
SendReport SendEndReport(const QString& appTitle, const Mailing& mailing);

// The box with which a start tells of a send that an earlier run did not tell to its end (it was
// killed, or the session ended, during the send or while its report was up): the document, the
// recipients it did not reach, the one whose message was going out then, and those whose fate the
// record could not keep; or why the send's record could not be read.
SendReport SendCutShortReport(const QString& appTitle, const SendCutShort& cutShort);

// Why the record of a send that a start told of comes back at the next start.
QString SendRecordKeptNote(const QString& appTitle, const QString& recordPath, const QString& why);
