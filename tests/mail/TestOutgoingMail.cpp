/*
 * Runs the outgoing-mail script end to end: each test sends through sendAndWait, which drives the
 * script and the real msmtp against local test servers, then reads back what the storing server
 * wrote to a maildir through receivedMessages. initTestCase builds the shared state every test
 * relies on: a private environment with HOME pointed inside it, copies of the documents plus
 * several that must be turned away, one server that stores mail, one that refuses recipients, a
 * refused port, and an msmtp configuration with one account per sender. init empties the mailbox
 * before each test, so message counts start at zero. Tests that rewrite the configuration or the
 * current folder put the shared one back before their checks.
 */
#include "app/core/MailCheck.h"
#include "app/core/OutgoingMailSession.h"
#include "app/core/ScriptBridges.h"
#include "platform/core/FolderItem.h"
#include "platform/core/ScriptService.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FolderCopy.h"
#include "tests/support/MailChecks.h"
#include "tests/support/OutgoingMails.h"
#include "tests/support/Patience.h"
#include "tests/support/ReceivedMail.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A subfolder, a space, both quote kinds, a shell command substitution and a trailing "-n" that
// looks like an option. initTestCase copies Note.txt to this path, and cleanupTestCase checks that
// no "pwned" file appeared, which would mean the substitution ran.
const QString hostileName = QStringLiteral("My Files/it's a \"draft\" $(touch pwned) -n.txt");

// The headers the script writes, and the three the test server adds on receipt.
const QStringList expectedHeaders = {QStringLiteral("Content-Type"), QStringLiteral("Date"),
                                     QStringLiteral("From"),         QStringLiteral("MIME-Version"),
                                     QStringLiteral("Message-ID"),   QStringLiteral("Subject"),
                                     QStringLiteral("To"),           QStringLiteral("X-MailFrom"),
                                     QStringLiteral("X-Peer"),       QStringLiteral("X-RcptTo")};

// An unreadable file gives an empty array, so callers cannot tell a missing file from an empty
// one; rewriteKeepingSizeAndTime checks for non-empty for that reason.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a zip of the folder must hold: each file by its path from the folder's parent.
QJsonObject folderAsZipEntries(const QString& folder)
{
    QJsonObject entries;
    // Keys are relative to the folder's parent, so the folder's own name starts each key, e.g.
    // "Report.rtfd/TXT.rtf". Values are base64, so the object compares directly with the entries
    // the server side reports.
    const QDir parent = QFileInfo(folder).dir();
    // Only files are listed, so an empty subfolder adds no entry and is not compared.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        entries.insert(parent.relativeFilePath(path), QString::fromLatin1(contentsOf(path).toBase64()));
    }
    return entries;
}

// An empty string counts as ASCII. It is used to check that a raw Subject header carries only
// 7-bit characters.
bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// What a recipient must find attached: a file's bytes, or the entries of a folder's archive.
QJsonValue attachedContents(const QString& path)
{
    // Folders such as .rtfd go out as a zip, so the expected value is the entry map; anything else
    // is the file's bytes in base64. QFileInfo follows links when it asks isDir.
    if (QFileInfo(path).isDir())
        return folderAsZipEntries(path);
    return QString::fromLatin1(contentsOf(path).toBase64());
}

// Reads the received message's first attachment in the same shape attachedContents(path) builds,
// so a value taken at send time compares directly with what arrived.
QJsonValue attachedContents(const QJsonObject& message)
{
    const QJsonObject attachment = message.value("attachments").toArray().first().toObject();
    if (attachment.value("contentType").toString() == QLatin1String("application/zip"))
        return attachment.value("zipEntries");
    return attachment.value("data");
}

// The file rewritten with other bytes of the same size, keeping its time of last change, as when
// it is written twice within its timestamp's granularity.
void rewriteKeepingSizeAndTime(const QString& path)
{
    // Taken before the write, because writing sets a new modification time.
    const timespec time = TestFiles::modifiedTime(path);
    QByteArray bytes = contentsOf(path);
    QVERIFY(!bytes.isEmpty());
    // Flipping bit 0x20 keeps the size and changes the byte, e.g. 'N' (0x4E) becomes 'n' (0x6E).
    bytes[0] = char(bytes.at(0) ^ 0x20);
    TestFiles::write(FolderItem(path), bytes);
    // After this, size and modification time match the old file, so only the bytes, or what the
    // file system records beyond these two, show the change.
    TestFiles::setModifiedTime(path, time);
}

// What msmtp says of itself in the environment the test set: the value of the first line of its
// output that starts with the label, or "" when none does.
QString msmtpSays(const QString& program, const QStringList& arguments, const QString& label)
{
    // Merged channels let the labelled line be found whether msmtp prints it to standard output or
    // to standard error.
    QProcess msmtp;
    msmtp.setProcessChannelMode(QProcess::MergedChannels);
    msmtp.start(program, arguments);
    // "no answer" on a time-out is distinct from the empty result for a missing label, so a failed
    // comparison shows which case happened.
    if (!msmtp.waitForFinished(Patience))
        return QStringLiteral("no answer");
    // The first matching line wins. For example, "User configuration file name: /x/.msmtprc" with
    // that label gives "/x/.msmtprc".
    for (const QString& line : QString::fromUtf8(msmtp.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed();
    }
    return QString();
}

// When the folder holds other than exactly one entry, info stays zero-initialised, so its mode and
// inode are 0.
struct KeptFile {
    QStringList names;
    struct stat info {};
};

// The files in a send's folder, and the status of the one expected there.
KeptFile keptFile(const QString& folder)
{
    KeptFile kept;
    kept.names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (kept.names.size() == 1)
        ::lstat(QFile::encodeName(folder + QLatin1Char('/') + kept.names.first()).constData(), &kept.info);
    return kept;
}
} // namespace

// Sends through the package's OutgoingMail4 script and the real msmtp to aiosmtpd on 127.0.0.1,
// then reads back what the server received.
class TestOutgoingMail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void deliversOneMessagePerRecipient_data();
    void deliversOneMessagePerRecipient();
    void reportsFailedMessages_data();
    void reportsFailedMessages();
    void choosesTheAccountBySender_data();
    void choosesTheAccountBySender();
    void reportsMissingMsmtp();
    void reportsUnusableConfiguration_data();
    void reportsUnusableConfiguration();
    void mailCheckAndSendAgreeWithMsmtp_data();
    void mailCheckAndSendAgreeWithMsmtp();
    void keptMessageServesTheSend_data();
    void keptMessageServesTheSend();
    void keepsNothingWhereOthersCouldReach_data();
    void keepsNothingWhereOthersCouldReach();

private:
    // Every document lives under documents/ in the test environment; the name is appended as it
    // is, so hostileName brings its subfolder with it.
    QString document(const QString& name) const
    {
        return m_env->path() + QStringLiteral("/documents/") + name;
    }
    // Where a send's folder would go were there no private runtime folder.
    FolderItem supportFolder() const { return FolderItem(m_env->dataHome() + QStringLiteral("/Vellodrin")); }

    // The XDG location under the environment's configuration home; writeConfig writes here when
    // given no path.
    QString configFile() const { return m_env->configHome() + QStringLiteral("/msmtp/config"); }
    bool writeConfig(bool defaultAccount, const QString& path = QString()) const;

    // Emplaced in initTestCase, and every path helper dereferences it, so none of them may run
    // before that.
    std::optional<TestEnvironment> m_env;
    // Holds the HOME override for the whole test case.
    EnvironmentOverride m_overrides;
    SmtpTestServer m_server;
    // Runs the RefuseRecipients handler. The "refused" account points at it, so its messages are
    // rejected and never reach m_mailbox.
    SmtpTestServer m_refusingServer;
    // The maildir the storing server writes. init clears its new and cur folders before each test.
    QString m_mailbox;
    // A port whose connections are refused. The "unreachable" account points at it; initTestCase
    // requires a non-zero port.
    RefusedPort m_unreachable;
};

void TestOutgoingMail::initTestCase()
{
    m_env.emplace();
    // HOME points inside the test environment, so ~/.msmtprc and the user's home as the code sees
    // it never reach the real home.
    const QString home = m_env->path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    m_overrides.set("HOME", home.toUtf8());
    // An empty name makes document() return the documents folder itself.
    QVERIFY(copyFolder(QStringLiteral(TEST_DATA_DIR "/mail/documents"), document(QString())));
    // hostileName contains a subfolder, which has to exist before the copy.
    QVERIFY(QDir().mkpath(QFileInfo(document(hostileName)).path()));
    QVERIFY(QFile::copy(document(QStringLiteral("Note.txt")), document(hostileName)));

    m_mailbox = m_env->path() + QStringLiteral("/mailbox");
    // QVERIFY2 prints the server's own errors when it does not start.
    QVERIFY2(m_server.startMailbox(m_mailbox), qPrintable(m_server.errors()));
    QVERIFY2(m_refusingServer.startWith(QStringLiteral("refusing_handler.RefuseRecipients")),
             qPrintable(m_refusingServer.errors()));

    QVERIFY(m_unreachable.port() != 0);
    // The default alias points at the work account; tests that change the configuration write this
    // one back.
    QVERIFY(writeConfig(true));

    // Documents that cannot be sent.
    QVERIFY(::mkfifo(QFile::encodeName(document(QStringLiteral("pipe.txt"))).constData(), 0600) == 0);
    // A link to endless input under an accepted extension, so only the file-type check can stop
    // it.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), document(QStringLiteral("zero.rtf"))));
    // A regular, readable file that is rejected only because of its extension.
    QVERIFY(QFile::copy(document(QStringLiteral("Note.txt")), document(QStringLiteral("Note.pdf"))));
    // A folder whose name ends in .txt, so the extension alone does not decide between file and
    // folder.
    QVERIFY(QDir().mkpath(document(QStringLiteral("Folder.txt"))));
}

// Each sender address has an account of its own, so a message that reaches the wrong server shows
// that msmtp chose the account by something other than the sender.
bool TestOutgoingMail::writeConfig(bool defaultAccount, const QString& path) const
{
    const QString config = QStringLiteral("defaults\nhost 127.0.0.1\ntls off\nauth off\n\n"
                                          "account work\nport %1\nfrom alice@example.org\n\n"
                                          "account home\nport %1\nfrom bob@example.net\n\n"
                                          "account refused\nport %2\nfrom carol@example.com\n\n"
                                          "account unreachable\nport %3\nfrom dave@example.com\n\n%4")
                               .arg(m_server.port())
                               .arg(m_refusingServer.port())
                               .arg(m_unreachable.port())
                               .arg(defaultAccount ? QStringLiteral("account default : work\n") : QString());
    // An empty path means the XDG file under the configuration home.
    QFile file(path.isEmpty() ? configFile() : path);
    // True only when the folder exists, the file opened truncated, and every byte was written; a
    // short write returns false.
    return QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(config.toUtf8()) == config.toUtf8().size();
}

void TestOutgoingMail::cleanupTestCase()
{
    // Both servers run for the whole test case and stop only here.
    m_server.stop();
    m_refusingServer.stop();
    // The relative name resolves against the current folder, which
    // keepsNothingWhereOthersCouldReach sets back to the environment's root.
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
}

void TestOutgoingMail::init()
{
    // Only the maildir's new and cur folders are emptied, and only files in them, so each test
    // starts counting received messages from zero.
    for (const QString& folder : {QStringLiteral("/new"), QStringLiteral("/cur")}) {
        QDir messages(m_mailbox + folder);
        for (const QString& name : messages.entryList(QDir::Files))
            QVERIFY(messages.remove(name));
    }
}

void TestOutgoingMail::deliversOneMessagePerRecipient_data()
{
    QTest::addColumn<QStringList>("recipients");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<QString>("expectedSubject");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expectedAddress");
    QTest::addColumn<QString>("expectedFileName");
    QTest::addColumn<QString>("expectedType");

    // Three recipients sent one at a time; each must get a message addressed to itself alone.
    const QStringList three = {QStringLiteral("ann@example.org"), QStringLiteral("ben@example.org"),
                               QStringLiteral("cat@example.org")};
    QTest::newRow("text document") << three << "Weekly report"
                                   << "Alice Example <alice@example.org>"
                                   << "Note.txt"
                                   << "Weekly report"
                                   << "Alice Example"
                                   << "alice@example.org"
                                   << "Note.txt"
                                   << "text/plain";
    // The expected subject and name equal the input, so encoding is checked as a round trip, while
    // the test checks separately that the raw Subject header stays ASCII.
    QTest::newRow("rich text, non-ASCII subject and name") << three << "Grüße — 文件 ✓"
                                                           << "Müller, Jürgen <bob@example.net>"
                                                           << "Letter.rtf"
                                                           << "Grüße — 文件 ✓"
                                                           << "Müller, Jürgen"
                                                           << "bob@example.net"
                                                           << "Letter.rtf"
                                                           << "application/rtf";
    // A bare address in angle brackets gives an empty display name. The folder arrives zipped
    // under its name plus ".zip".
    QTest::newRow("rtfd folder, sender without a name") << three << "Report"
                                                        << "<alice@example.org>"
                                                        << "Report.rtfd"
                                                        << "Report"
                                                        << ""
                                                        << "alice@example.org"
                                                        << "Report.rtfd.zip"
                                                        << "application/zip";
    // The expected file name is the path's last component, quotes and "$(...)" included,
    // unchanged.
    QTest::newRow("path with spaces and quotes")
        << QStringList{QStringLiteral("ann@example.org")} << "Draft"
        << "alice@example.org" << hostileName << "Draft"
        << ""
        << "alice@example.org" << QFileInfo(hostileName).fileName() << "text/plain";
    // The expected value shows each of \r and \n turned into one space: "Hello\r\nBcc" becomes
    // "Hello  Bcc" with two spaces, and "\nX-Spam" becomes " X-Spam". The exact header list
    // compared later rules out an extra Bcc or X-Spam header.
    QTest::newRow("subject with a Bcc line")
        << QStringList{QStringLiteral("ann@example.org")} << "Hello\r\nBcc: eve@evil.example\nX-Spam: no"
        << "Alice <alice@example.org>"
        << "Note.txt"
        << "Hello  Bcc: eve@evil.example X-Spam: no"
        << "Alice"
        << "alice@example.org"
        << "Note.txt"
        << "text/plain";
    // The line break in the display name must stay inside From. fromName is compared after
    // simplified(), so the number of spaces the break became does not matter.
    QTest::newRow("sender with a Bcc line") << QStringList{QStringLiteral("ann@example.org")} << "Hello"
                                            << "Mallory\r\nBcc: eve@evil.example <bob@example.net>"
                                            << "Note.txt"
                                            << "Hello"
                                            << "Mallory Bcc: eve@evil.example"
                                            << "bob@example.net"
                                            << "Note.txt"
                                            << "text/plain";
    // Addresses that begin with a dash must reach msmtp as recipients, not options: each must
    // arrive as its own rcptTo, and the envelope sender must stay alice.
    QTest::newRow("recipients that look like options")
        << QStringList{QStringLiteral("--from=eve@evil.example"), QStringLiteral("-t@example.org")} << "Hello"
        << "Alice <alice@example.org>"
        << "Note.txt"
        << "Hello"
        << "Alice"
        << "alice@example.org"
        << "Note.txt"
        << "text/plain";
}

void TestOutgoingMail::deliversOneMessagePerRecipient()
{
    QFETCH(QStringList, recipients);
    QFETCH(QString, subject);
    QFETCH(QString, sender);
    QFETCH(QString, documentName);
    QFETCH(QString, expectedSubject);
    QFETCH(QString, expectedName);
    QFETCH(QString, expectedAddress);
    QFETCH(QString, expectedFileName);
    QFETCH(QString, expectedType);

    {
        // The block ends the session before the mailbox is read. All sends share the session's
        // folder, so later recipients can get the kept message.
        const OutgoingMailSession session(QStringLiteral("Vellodrin"), supportFolder());
        for (const QString& recipient : recipients)
            QVERIFY(sendAndWait({recipient, subject, sender, document(documentName)}, session.folder()).sent);
    }

    const QJsonArray messages = receivedMessages(m_mailbox);
    QCOMPARE(messages.size(), recipients.size());
    // Sorting lines the expected recipients up with the order in which the checks below expect
    // receivedMessages to list the messages.
    std::sort(recipients.begin(), recipients.end());
    const QString path = document(documentName);
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        const QJsonObject message = messages.at(i).toObject();
        // X-RcptTo lists every envelope recipient, so equality means no one else got a copy.
        QCOMPARE(message.value("rcptTo").toString(), recipients.at(i));
        QCOMPARE(message.value("to").toString(), recipients.at(i));
        QCOMPARE(message.value("mailFrom").toString(), expectedAddress);
        QCOMPARE(message.value("fromAddress").toString(), expectedAddress);
        // simplified() absorbs folding or doubled whitespace that header encoding may leave in the
        // display name.
        QCOMPARE(message.value("fromName").toString().simplified(), expectedName);
        QCOMPARE(message.value("subject").toString(), expectedSubject);
        // The decoded subject may hold any characters, but the header on the wire must be encoded
        // to ASCII.
        QVERIFY(isAscii(message.value("rawSubject").toString()));
        QVERIFY(!message.value("date").toString().isEmpty());
        QVERIFY(message.value("messageId")
                    .toString()
                    .endsWith(QLatin1Char('@') + expectedAddress.section(QLatin1Char('@'), 1) +
                              QLatin1Char('>')));
        // Only neighbouring messages are compared, so each send must produce its own Message-ID
        // even when the session reuses its kept message.
        if (i > 0)
            QVERIFY(message.value("messageId") != messages.at(i - 1).toObject().value("messageId"));
        QStringList headers;
        for (const QJsonValue& name : message.value("headerNames").toArray())
            headers.append(name.toString());
        headers.sort();
        // The sorted set must be exactly the ten expected names, so any added or missing header
        // fails here.
        QCOMPARE(headers, expectedHeaders);

        const QJsonArray attachments = message.value("attachments").toArray();
        QCOMPARE(attachments.size(), 1);
        const QJsonObject attachment = attachments.first().toObject();
        QCOMPARE(attachment.value("fileName").toString(), expectedFileName);
        QCOMPARE(attachment.value("contentType").toString(), expectedType);
        // A folder's zip is compared entry by entry; any other attachment is compared by its
        // decoded bytes.
        if (expectedType == QLatin1String("application/zip")) {
            QCOMPARE(attachment.value("zipEntries").toObject(), folderAsZipEntries(path));
        } else {
            QCOMPARE(QByteArray::fromBase64(attachment.value("data").toString().toLatin1()),
                     contentsOf(path));
            // Plain text must declare utf-8, since the documents may hold non-ASCII text.
            if (expectedType == QLatin1String("text/plain"))
                QCOMPARE(attachment.value("charset").toString(), QStringLiteral("utf-8"));
        }
    }
}

void TestOutgoingMail::reportsFailedMessages_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("mailSetupFailed");
    const QString alice = QStringLiteral("Alice <alice@example.org>");
    const QString note = document(QStringLiteral("Note.txt"));
    const QString notPlain = QStringLiteral("not a plain e-mail address");

    // The reason begins with the refusing server's own reply. mailSetupFailed is false: the setup
    // worked and the server said no.
    QTest::newRow("server refuses") << "ann@example.org"
                                    << "Carol <carol@example.com>" << note
                                    << "refused by the server: 550 5.1.1 Mailbox unavailable" << false;
    // A refused connection counts as a setup failure. The reason is only a prefix because the port
    // number follows it.
    QTest::newRow("server unreachable")
        << "ann@example.org"
        << "Dave <dave@example.com>" << note << "cannot connect to 127.0.0.1, port " << true;

    // Each of these would reach someone other than the one address shown, or be mangled on the way.
    const char* recipients[][2] = {
        {"SMTP command", "ann@example.org\r\nRCPT TO:<eve@evil.example>"},
        {"two recipients", "ann@example.org, eve@evil.example"},
        {"no recipient", ""},
        {"comment", "carol@example.com(dave@example.net)"},
        {"command substitution", "$(touch${IFS}pwned)@example.com"},
        {"quoted local part", "\"x y\"@example.com"},
        {"route", "@relay.example:ann@example.org"},
        {"group", "friends: ann@example.org;"},
        {"display name", "Ann <ann@example.org>"},
        {"angle brackets", "<ann@example.org>"},
        {"two at signs", "ann@relay@example.org"},
        {"dot at the start", ".ann@example.org"},
        {"two dots", "ann..lee@example.org"},
        {"no domain", "ann@"},
        {"empty label", "ann@example..org"},
        {"domain literal", "ann@[127.0.0.1]"},
        {"space", "ann lee@example.org"},
        {"non-ASCII local part", "jürgen@example.org"},
        {"non-ASCII domain", "ann@exämple.org"},
    };
    // Every recipient row uses the same sender, document and reason prefix, so only the address
    // decides the outcome.
    for (const auto& [name, recipient] : recipients)
        QTest::newRow(name) << QString::fromUtf8(recipient) << alice << note << notPlain << false;

    // Each sender row keeps a valid recipient, so only the sender can cause the refusal.
    const QString badSender = QStringLiteral("the sender is not a plain e-mail address");
    const char* senders[][2] = {
        {"sender address with a line break", "Alice <alice@example.org\nBcc: eve@evil.example>"},
        {"sender with a comment", "carol@example.com(dave@example.net)"},
        {"sender with a quoted local part", "Alice <\"alice lee\"@example.org>"},
        {"name without address", "Alice"},
        {"no sender", ""},
    };
    // Sender rows share this prefix; the rows differ only in the sender text.
    for (const auto& [name, sender] : senders)
        QTest::newRow(name) << "ann@example.org" << QString::fromUtf8(sender) << note << badSender << false;

    // The reason ends with the system's error text for the failed open.
    QTest::newRow("missing document") << "ann@example.org" << alice << document(QStringLiteral("Missing.txt"))
                                      << "the document cannot be read: No such file or directory" << false;
    // Read, either would never end: the script must turn them away without opening them.
    QTest::newRow("FIFO") << "ann@example.org" << alice << document(QStringLiteral("pipe.txt"))
                          << "the document is not a regular file" << false;
    // A device given directly rather than through the documents folder.
    QTest::newRow("device") << "ann@example.org" << alice << QStringLiteral("/dev/zero")
                            << "the document is not a regular file" << false;
    // The link carries a .rtf name, so the check must look at what the link leads to.
    QTest::newRow("link to a device") << "ann@example.org" << alice << document(QStringLiteral("zero.rtf"))
                                      << "the document is not a regular file" << false;
    // Regular and readable, turned away by extension alone.
    QTest::newRow("other type") << "ann@example.org" << alice << document(QStringLiteral("Note.pdf"))
                                << "the document is not a .txt, .rtf or .rtfd document" << false;
    // A folder named like a text file must be refused as a document type, not zipped.
    QTest::newRow("folder named like a text")
        << "ann@example.org" << alice << document(QStringLiteral("Folder.txt"))
        << "the document is not a .txt, .rtf or .rtfd document" << false;
}

void TestOutgoingMail::reportsFailedMessages()
{
    QFETCH(QString, recipient);
    QFETCH(QString, sender);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QFETCH(bool, mailSetupFailed);
    // Every failing send logs a warning starting "Sending failed"; declaring it keeps it from
    // counting as unexpected output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    // An empty folder means no session, so nothing is kept between sends.
    const OutgoingMailResult result = sendAndWait({recipient, QStringLiteral("Hello"), sender, path}, {});
    QVERIFY(!result.sent);
    // QVERIFY2 prints the actual reason when the prefix does not match.
    QVERIFY2(result.reason.startsWith(reason), qPrintable(result.reason));
    QCOMPARE(result.mailSetupFailed, mailSetupFailed);
    // The refusing server stores nothing, so even a send it received leaves the mailbox empty.
    QVERIFY(receivedMessages(m_mailbox).isEmpty());
}

void TestOutgoingMail::choosesTheAccountBySender_data()
{
    QTest::addColumn<bool>("defaultAccount");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("reason");
    QTest::newRow("own account, no default") << false << "Bob <BOB@example.net>"
                                             << "";
    // No account has this sender, so only the default alias can carry the message.
    QTest::newRow("no own account, the default") << true << "zed@example.org"
                                                 << "";
    // No account and no default: the send must stop before reaching any server.
    QTest::newRow("neither") << false << "Zed <zed@example.org>"
                             << "no msmtp account for zed@example.org";
}

void TestOutgoingMail::choosesTheAccountBySender()
{
    QFETCH(bool, defaultAccount);
    QFETCH(QString, sender);
    QFETCH(QString, reason);
    // Each row writes its own configuration over the shared one.
    QVERIFY(writeConfig(defaultAccount));
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    const OutgoingMailResult result = sendAndWait(
        {QStringLiteral("ann@example.org"), QStringLiteral("Hello"), sender, document("Note.txt")}, {});
    // Written back before any QCOMPARE, since a failed comparison returns from the test and would
    // otherwise leave later tests without a default account.
    QVERIFY(writeConfig(true));
    QCOMPARE(result.reason, reason);
    QCOMPARE(result.sent, reason.isEmpty());
    QCOMPARE(receivedMessages(m_mailbox).size(), reason.isEmpty() ? 1 : 0);
    if (reason.isEmpty()) {
        const QString from = QString(sender).section(QLatin1Char('<'), -1).remove(QLatin1Char('>'));
        QCOMPARE(receivedMessages(m_mailbox).first().toObject().value("mailFrom").toString(), from);
    } else {
        // Having no account is reported as a setup failure.
        QVERIFY(result.mailSetupFailed);
    }
}

void TestOutgoingMail::reportsMissingMsmtp()
{
    // PATH is replaced by the environment's root, which holds no msmtp, so looking it up on PATH
    // finds nothing.
    EnvironmentOverride path;
    path.set("PATH", m_env->path().toUtf8());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    const OutgoingMailResult result = sendAndWait({QStringLiteral("ann@example.org"), QStringLiteral("Hello"),
                                                   QStringLiteral("alice@example.org"), document("Note.txt")},
                                                  {});
    QCOMPARE(result.reason, QStringLiteral("msmtp is not installed"));
    QVERIFY(result.mailSetupFailed);
}

void TestOutgoingMail::reportsUnusableConfiguration_data()
{
    using Make = std::function<void(const QString& path)>;
    // Each row carries the function that makes the unusable file at the given path.
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("reason");
    // msmtp would wait on a FIFO until the send's time-out, message after message.
    QTest::newRow("FIFO") << Make([](const QString& path) {
        // A FIFO where msmtp looks for its user file.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }) << "is not a regular file";
    // The Mail item and the imports see no account in it; msmtp would read it all for every message.
    QTest::newRow("past the size limit") << Make([this](const QString& path) {
        // A valid configuration, then grown to 1 MiB plus one byte (1048577) by resizing, so the
        // limit is passed by one byte.
        QVERIFY(writeConfig(true, path));
        QVERIFY(QFile::resize(path, (qint64(1) << 20) + 1));
    }) << "is larger than 1 MiB";
}

void TestOutgoingMail::reportsUnusableConfiguration()
{
    QFETCH(std::function<void(const QString&)>, make);
    QFETCH(QString, reason);
    // HOME points at the environment's home folder, so this is the ~/.msmtprc msmtp would read.
    const QString path = m_env->path() + QStringLiteral("/home/.msmtprc");
    make(path);
    // Removes the file even when a check below returns early, so later tests do not find it.
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    const OutgoingMailResult result = sendAndWait({QStringLiteral("ann@example.org"), QStringLiteral("Hello"),
                                                   QStringLiteral("alice@example.org"), document("Note.txt")},
                                                  {});
    // The XDG file written in initTestCase is present too, yet the expected reason names this
    // file, so ~/.msmtprc is the one checked.
    QCOMPARE(result.reason, QStringLiteral("the msmtp configuration %1 %2").arg(path, reason));
    QVERIFY(result.mailSetupFailed);
    QVERIFY(receivedMessages(m_mailbox).isEmpty());
}

void TestOutgoingMail::mailCheckAndSendAgreeWithMsmtp_data()
{
    // Where the test's home, configuration home and the configuration are, within a folder of its own:
    // "-" for a variable unset, "" for one set but empty.
    QTest::addColumn<QString>("home");
    // "/config" becomes a folder inside the row's temporary folder; "-" and "" keep their meanings
    // above.
    QTest::addColumn<QString>("configHome");
    // An empty value means no configuration is written at all.
    QTest::addColumn<QString>("config");
    // The user's file msmtp reads by its own rules, without the file the send names: in the test's
    // folder, "~" for the user database's home, or "=" and the path as it is.
    QTest::addColumn<QString>("msmtpAlone");
    // With both variables set and only the XDG file present, msmtp alone and the send must name
    // the same file.
    QTest::newRow("both set, the XDG file") << "/home"
                                            << "/config"
                                            << "/config/msmtp/config"
                                            << "/config/msmtp/config";
    // With both set and only ~/.msmtprc present, msmtp alone also names that file.
    QTest::newRow("both set, ~/.msmtprc") << "/home"
                                          << "/config"
                                          << "/home/.msmtprc"
                                          << "/home/.msmtprc";
    // With XDG_CONFIG_HOME unset, the XDG file is looked for under HOME/.config.
    QTest::newRow("XDG_CONFIG_HOME unset") << "/home"
                                           << "-"
                                           << "/home/.config/msmtp/config"
                                           << "/home/.config/msmtp/config";
    // msmtp alone looks for /msmtp/config, and without it names ~/.msmtprc, which is not there.
    QTest::newRow("XDG_CONFIG_HOME empty") << "/home"
                                           << ""
                                           << "/home/.config/msmtp/config"
                                           << "/home/.msmtprc";
    // The home of the user database, which must hold no msmtp file; msmtp alone takes /.msmtprc.
    QTest::newRow("HOME empty, the XDG file") << ""
                                              << "/config"
                                              << "/config/msmtp/config"
                                              << "/config/msmtp/config";
    // With HOME empty and no file, msmtp alone names "/.msmtprc" at the root, not in the temporary
    // folder, hence the "=".
    QTest::newRow("HOME empty, no file") << ""
                                         << "/config"
                                         << ""
                                         << "=/.msmtprc";
    // With HOME unset, msmtp alone falls back to the user database's home.
    QTest::newRow("HOME unset, no file") << "-"
                                         << "/config"
                                         << ""
                                         << "~";
}

// Whatever the environment, the Mail item is on exactly when a message can go out, and the send has
// msmtp read the file the check and the imports read, as msmtp itself reports it.
void TestOutgoingMail::mailCheckAndSendAgreeWithMsmtp()
{
    QFETCH(QString, home);
    QFETCH(QString, configHome);
    QFETCH(QString, config);
    QFETCH(QString, msmtpAlone);
    // A system-wide file would change what msmtp loads, so the expectations would not hold.
    if (QFile::exists(QStringLiteral("/etc/msmtprc")))
        QSKIP("This machine has a system-wide msmtp configuration");
    // The home recorded for the current user, which msmtp uses when HOME does not point into the
    // test folder.
    const QString databaseHome = QFile::decodeName(::getpwuid(::getuid())->pw_dir);
    // home.size() < 2 holds for "" and "-", the rows where HOME does not point into the temporary
    // folder.
    if (home.size() < 2 && (QFile::exists(databaseHome + QStringLiteral("/.msmtprc")) ||
                            QFile::exists(databaseHome + QStringLiteral("/.config/msmtp/config"))))
        QSKIP("The user database's home holds an msmtp configuration");
    if (msmtpAlone == QLatin1String("=/.msmtprc") && QFile::exists(QStringLiteral("/.msmtprc")))
        QSKIP("The root folder holds an msmtp configuration");
    // The real msmtp; the wrapper below calls it by this absolute path so that it does not find
    // itself on PATH.
    const QString msmtp = QStandardPaths::findExecutable(QStringLiteral("msmtp"));
    QVERIFY(!msmtp.isEmpty());
    QTemporaryDir place;
    QVERIFY(QDir().mkpath(place.path() + QStringLiteral("/home")));
    // Absolute paths are moved under the temporary folder, e.g. "/config" becomes its path plus
    // "/config"; "" and "-" pass through unchanged.
    const auto inPlace = [&place](const QString& path) {
        return path.startsWith(QLatin1Char('/')) ? place.path() + path : path;
    };
    if (!config.isEmpty())
        QVERIFY(writeConfig(true, inPlace(config)));

    // msmtp, reporting the configuration it loads before it sends as it was asked to.
    const QString wrapper = place.path() + QStringLiteral("/bin/msmtp");
    const QString report = place.path() + QStringLiteral("/msmtp-report");
    QVERIFY(QDir().mkpath(QFileInfo(wrapper).path()));
    QFile script(wrapper);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The first call, with --pretend and no input, only writes out the configuration msmtp would
    // load; exec then runs the real msmtp with the same arguments and the message still waiting on
    // standard input.
    script.write(
        QStringLiteral("#!/bin/sh\n\"%1\" --pretend \"$@\" > \"%2\" 2>&1 < /dev/null\nexec \"%1\" \"$@\"\n")
            .arg(msmtp, report)
            .toUtf8());
    script.close();
    // The owner must be able to execute it.
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    EnvironmentOverride environment;
    // The wrapper's folder comes first on PATH, so the code under test finds the wrapper before
    // the real msmtp.
    environment.set("PATH", (QFileInfo(wrapper).path() + QLatin1Char(':')).toUtf8() + qgetenv("PATH"));
    // "-" unsets the variable, "" sets it empty, and anything else is set to its place under the
    // temporary folder.
    for (const auto& [name, value] : {std::pair{"HOME", home}, std::pair{"XDG_CONFIG_HOME", configHome}}) {
        if (value == QLatin1String("-"))
            environment.unset(name);
        else
            environment.set(name, inPlace(value).toUtf8());
    }
    // Run with the changed environment but no configuration argument, so it reports the file msmtp
    // would pick by its own rules.
    const QString alone =
        msmtpSays(msmtp, {QStringLiteral("--version")}, QStringLiteral("User configuration file name:"));
    // "~" maps to the user database's home, "=" keeps the rest of the value as it is, and anything
    // else goes under the temporary folder.
    const QString expectedAlone = msmtpAlone == QLatin1String("~")
                                      ? databaseHome + QStringLiteral("/.msmtprc")
                                  : msmtpAlone.startsWith(QLatin1Char('=')) ? msmtpAlone.mid(1)
                                                                            : inPlace(msmtpAlone);
    QCOMPARE(alone, expectedAlone);

    MailCheck check;
    const QString answer = checkedAnswer(check);
    QCOMPARE(answer, config.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
    // The address list must offer alice exactly when the check says mail can go, so both read the
    // same file.
    QCOMPARE(Mail_EmailAddresses({}).contains(QStringLiteral("alice@example.org")),
             answer == QLatin1String("true"));
    if (answer != QLatin1String("true"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sending failed")));
    const OutgoingMailResult result = sendAndWait({QStringLiteral("ann@example.org"), QStringLiteral("Hello"),
                                                   QStringLiteral("alice@example.org"), document("Note.txt")},
                                                  {});
    QCOMPARE(result.sent, answer == QLatin1String("true"));
    QCOMPARE(receivedMessages(m_mailbox).size(), result.sent ? 1 : 0);
    // The report holds the --pretend output; /bin/cat with msmtpSays reads out the line that names
    // the loaded file.
    const QString loaded =
        msmtpSays(QStringLiteral("/bin/cat"), {report}, QStringLiteral("loaded user configuration file"));
    // With no configuration the send still points msmtp at /dev/null, so no user file is loaded.
    QCOMPARE(loaded, config.isEmpty() ? QStringLiteral("/dev/null") : inPlace(config));
    // The check names the file msmtp read among the places it watches.
    if (!config.isEmpty())
        QVERIFY(placesTheMailCheckNames().contains(loaded));
}

void TestOutgoingMail::keptMessageServesTheSend_data()
{
    using Change = std::function<void(const QString& document)>;
    // Each row starts from a fresh copy of this document, sends, applies the change, then sends
    // again.
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("secondSubject");
    QTest::addColumn<QString>("secondSender");
    QTest::addColumn<bool>("madeAgain");
    const QString subject = QStringLiteral("Report");
    const QString sender = QStringLiteral("Alice <alice@example.org>");
    // Used by the rows where only the subject or sender differs, or nothing does.
    const Change nothing = [](const QString&) {};
    const QString text = QStringLiteral("Note.txt");
    const QString folder = QStringLiteral("Report.rtfd");
    // A file inside Report.rtfd, appended to the folder's path by the folder rows.
    const QString inFolder = QStringLiteral("/TXT.rtf");

    // Nothing changes, so the second recipient must get the same kept file, with the same inode.
    QTest::newRow("text, nothing changes") << text << nothing << subject << sender << false;
    QTest::newRow("folder, nothing changes") << folder << nothing << subject << sender << false;
    QTest::newRow("text rewritten, same size and time")
        << text << Change(rewriteKeepingSizeAndTime) << subject << sender << true;
    // The size changes, so the message must be made again.
    QTest::newRow("text grows") << text << Change([](const QString& path) {
        TestFiles::write(FolderItem(path), contentsOf(path) + "One more line.\n");
    }) << subject << sender << true;
    // rename gives the path a new file, so even equal size and time would not make the old message
    // valid.
    QTest::newRow("text replaced") << text << Change([](const QString& path) {
        TestFiles::write(FolderItem(path + QStringLiteral(".new")), "Another note.\n");
        QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                         QFile::encodeName(path).constData()) == 0);
    }) << subject << sender << true;
    // Same size and time inside the folder, so only the contents show the change.
    QTest::newRow("file in the folder rewritten, same size and time")
        << folder << Change([inFolder](const QString& path) { rewriteKeepingSizeAndTime(path + inFolder); })
        << subject << sender << true;
    // The archive keeps each file's time.
    QTest::newRow("file in the folder touched")
        << folder << Change([inFolder](const QString& path) { TestFiles::makeOld(path + inFolder); })
        << subject << sender << true;
    // A new file in a new subfolder changes the archive's list of entries.
    QTest::newRow("file added to the folder") << folder << Change([](const QString& path) {
        TestFiles::write(FolderItem(path + QStringLiteral("/Pictures/more.txt")), "more\n");
    }) << subject << sender << true;
    QTest::newRow("file removed from the folder")
        << folder << Change([inFolder](const QString& path) { QVERIFY(QFile::remove(path + inFolder)); })
        << subject << sender << true;
    // Same document, different header, so the kept message no longer fits.
    QTest::newRow("other subject") << text << nothing << "Report, corrected" << sender << true;
    QTest::newRow("other sender name")
        << text << nothing << subject << "Alice Example <alice@example.org>" << true;
}

// The message is made once for the send and kept in the send's private folder; the next
// recipients get it as kept, unless the document, the subject or the sender changed meanwhile.
void TestOutgoingMail::keptMessageServesTheSend()
{
    QFETCH(QString, documentName);
    QFETCH(std::function<void(const QString&)>, change);
    QFETCH(QString, secondSubject);
    QFETCH(QString, secondSender);
    QFETCH(bool, madeAgain);
    // The sends use a copy under sending/, so the changes never touch the shared documents.
    const QString path = m_env->path() + QStringLiteral("/sending/") + documentName;
    // removeRecursively also returns true when the folder does not exist, which is the case on the
    // first row.
    QVERIFY(QDir(m_env->path() + QStringLiteral("/sending")).removeRecursively());
    QVERIFY(copyFolder(document(QString()), QFileInfo(path).path()));

    QString folder;
    QJsonValue firstContents;
    QJsonValue secondContents;
    {
        const OutgoingMailSession session(QStringLiteral("Vellodrin"), supportFolder());
        // Kept after the session ends, to check that the folder is gone.
        folder = session.folder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(sendAndWait({QStringLiteral("ann@example.org"), QStringLiteral("Report"),
                             QStringLiteral("Alice <alice@example.org>"), path},
                            folder)
                    .sent);
        // The expected contents are taken before the change, so the first message is checked
        // against the document as it was sent.
        firstContents = attachedContents(path);
        const KeptFile first = keptFile(folder);
        // Exactly one entry, a regular file readable and writable only by its owner, who is the
        // effective user.
        QCOMPARE(first.names.size(), 1);
        QVERIFY(S_ISREG(first.info.st_mode));
        QCOMPARE(first.info.st_mode & 0777, 0600u);
        QCOMPARE(first.info.st_uid, ::geteuid());

        change(path);
        // The second message must match the document after the change, whether the kept message
        // was reused or made again.
        secondContents = attachedContents(path);
        QVERIFY(
            sendAndWait({QStringLiteral("ben@example.org"), secondSubject, secondSender, path}, folder).sent);
        const KeptFile second = keptFile(folder);
        // A remade message keeps the same name.
        QCOMPARE(second.names, first.names);
        // A different inode shows a new file was made; an unchanged one shows the kept file served
        // the second recipient.
        QCOMPARE(second.info.st_ino != first.info.st_ino, madeAgain);
    }
    // Ending the session removes its folder along with the kept message.
    QVERIFY(!QFileInfo::exists(folder));

    const QJsonArray messages = receivedMessages(m_mailbox);
    QCOMPARE(messages.size(), 2);
    const QJsonObject first = messages.at(0).toObject();
    const QJsonObject second = messages.at(1).toObject();
    QCOMPARE(first.value("to").toString(), QStringLiteral("ann@example.org"));
    QCOMPARE(second.value("to").toString(), QStringLiteral("ben@example.org"));
    QCOMPARE(attachedContents(first), firstContents);
    QCOMPARE(attachedContents(second), secondContents);
    QCOMPARE(second.value("subject").toString(), secondSubject);
    // The received display name joined with the fixed address must give back the sender that was
    // used.
    QCOMPARE(second.value("fromName").toString() + QStringLiteral(" <alice@example.org>"), secondSender);
    // A reused message must still go out with its own Message-ID.
    QVERIFY(first.value("messageId").toString() != second.value("messageId").toString());
}

void TestOutgoingMail::keepsNothingWhereOthersCouldReach_data()
{
    // folder is what the script is given as OUTGOINGMAIL4_CACHE; watched is the real folder
    // checked afterwards.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("watched");
    const QString base = m_env->path() + QStringLiteral("/caches");
    // Mode 0755 lets others read the folder.
    QTest::newRow("folder others may read")
        << base + QStringLiteral("/open") << base + QStringLiteral("/open");
    // The link leads to the 0700 folder, but the given path is a link.
    QTest::newRow("link to a private folder")
        << base + QStringLiteral("/link") << base + QStringLiteral("/private");
    // Resolved against the current folder, which the test sets to base, so it names base/private.
    QTest::newRow("relative path") << "private" << base + QStringLiteral("/private");
}

void TestOutgoingMail::keepsNothingWhereOthersCouldReach()
{
    QFETCH(QString, folder);
    QFETCH(QString, watched);
    const QString base = m_env->path() + QStringLiteral("/caches");
    QVERIFY(QDir(base).removeRecursively());
    QVERIFY(QDir().mkpath(base + QStringLiteral("/private")));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/open")));
    // Set explicitly so the umask does not decide the modes.
    QVERIFY(::chmod(QFile::encodeName(base + QStringLiteral("/private")).constData(), 0700) == 0);
    QVERIFY(::chmod(QFile::encodeName(base + QStringLiteral("/open")).constData(), 0755) == 0);
    QVERIFY(QFile::link(base + QStringLiteral("/private"), base + QStringLiteral("/link")));
    // Makes the relative row's "private" resolve to base/private.
    QVERIFY(QDir::setCurrent(base));

    // Runs the script directly with the cache variable set, by the script number given here,
    // allowing twice the usual patience.
    const ScriptResult result = ScriptService::instance().run(
        177,
        {QStringLiteral("ann@example.org"), QStringLiteral("Hello"),
         QStringLiteral("Alice <alice@example.org>"), document(QStringLiteral("Note.txt"))},
        2 * PatienceDuration, {{QStringLiteral("OUTGOINGMAIL4_CACHE"), folder}});
    // Set back before any check, since a failed check returns and would leave the current folder
    // at base.
    QVERIFY(QDir::setCurrent(m_env->path()));
    // The send must still succeed when the given folder is turned away.
    QVERIFY2(result.ok, qPrintable(result.errorOutput));
    QCOMPARE(receivedMessages(m_mailbox).size(), 1);
    // The folder the path leads to stays empty: the script kept nothing there.
    QVERIFY(QDir(watched).isEmpty());
}

// A test main with no GUI application object.
QTEST_GUILESS_MAIN(TestOutgoingMail)
#include "TestOutgoingMail.moc"
