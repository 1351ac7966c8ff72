#pragma once

#include <QList>
#include <QString>

struct SendCutShort;

// One message of a send that did not go out.
struct SendFailure {
    QString recipient;
    QString reason;
    // The mail setup or the server failed, rather than the address or the document.
    bool mailSetupFailed = false;
};

// The text of the box that ends a send with failures: one line per recipient with the reason, at
// most ten of them, each short enough that the box fits on the screen.
QString SendFailureReport(const QList<SendFailure>& failures);

// The text of the box that ends a send the user stopped: how many of the `total` messages did not go
// out, then, as above, each recipient with the reason (the stopped messages among them).
QString SendStoppedReport(const QList<SendFailure>& failures, qsizetype total);

// The text of the box with which a start tells of a send that an earlier run did not end (it was
// killed, or the session ended): the document, at most ten of the recipients it did not reach, and
// the one whose message was going out then; or why the send's record could not be read.
QString SendCutShortReport(const QString& appTitle, const SendCutShort& cutShort);
