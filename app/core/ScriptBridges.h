#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class MailCheck;
class QObject;

// The program reaches Mail and the address book only through the package's scripts, one bridge per
// script. An empty list runs the script without parameters; otherwise each element becomes a
// parameter in list order: a 32-bit int as an integer, anything else as its string form.

// Every e-mail address of the user's contacts, joined by ", ".
QString AddressBookMail(const QVariantList& parameters);
void LaunchMail(const QVariantList& parameters);
void LaunchABook(const QVariantList& parameters);
// "true" while Mail can send: the latest answer of the script, which the MailCheck in use runs in the
// background and which announces each answer it gives ("" while no check is in use). It runs again only when
// msmtp's configuration or executable changed since its latest answer, or after a wait when that answer was
// not sure, and never twice at once. The script takes a configuration file that is not a regular
// file (a FIFO, say), or is too large, as holding no account, without waiting on it.
QString MailRunning(const QVariantList& parameters);
// The check MailRunning asks: its owner's, for as long as the owner keeps it (nullptr then).
void UseMailCheck(MailCheck* check);
// The sender addresses of the user's mail accounts, joined by ", ".
QString Mail_EmailAddresses(const QVariantList& parameters);
// The full names of those senders, in the same order, joined by ", ".
QString Mail_FullName(const QVariantList& parameters);
// What became of one message.
struct OutgoingMailResult {
    bool sent = false;
    // Why not, in a few words for the user, such as "no answer from the mail server".
    QString reason;
    // The mail setup or the server failed, rather than the address or the document.
    bool mailSetupFailed = false;
};

// Sends one message (recipient, subject, sender, document path) in the background: `sent` gets what
// became of it on the event loop, unless `context` goes first, which stops the message going out. The
// runs given the folder of one OutgoingMailSession share there what does not change from one
// recipient to the next; with an empty folder each message is made afresh.
void OutgoingMail4(const QVariantList& parameters, const QString& sendFolder, QObject* context,
                   std::function<void(const OutgoingMailResult&)> sent);
void LaunchSelf(const QVariantList& parameters);
