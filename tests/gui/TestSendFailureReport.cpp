/*
 * Checks the text the program builds when a send fails, is stopped or is cut short, and the
 * question it asks on quitting mid-send, by comparing each builder's output with exact strings.
 * Each _data slot fills rows and its partner fetches and compares them, with refusals building
 * many alike failures. The expected strings hold the rules: at most ten recipients in the box text
 * and then an "and N more" line, control characters turned into spaces, long entries shortened in
 * the middle without splitting a character, and a details text naming everyone whenever the box
 * cannot. One slot shows a real QMessageBox to check that the worst case still fits the primary
 * screen.
 */
#include "app/core/QuitWhileSending.h"
#include "app/core/SendFailureReport.h"
#include "app/core/SendRecord.h"
#include "tests/support/Patience.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

namespace {
// Builds count failures that share one reason, each recipient made by filling %1 in address with
// its index, so refusals(3, "r%1@x", ...) gives r0@x, r1@x and r2@x; the third field stays false,
// which the rows below pair with no closing settings sentence.
QList<SendFailure> refusals(int count, const QString& address, const QString& reason)
{
    QList<SendFailure> failures;
    for (int i = 0; i < count; ++i)
        failures.append({address.arg(i), reason, false});
    return failures;
}
} // namespace

// Registers the list with Qt's meta-type system so QTest::addColumn and QFETCH can carry it as a
// data column.
Q_DECLARE_METATYPE(QList<SendFailure>)

class TestSendFailureReport : public QObject {
    Q_OBJECT
private slots:
    void listsEachRecipientWithItsReason_data();
    void listsEachRecipientWithItsReason();
    void boxFitsOnTheScreen();
    void detailsNameEveryRecipientWhenTheBoxCannot();
    void cutShortDetailsNameEveryRecipient();
    void stoppedSendCountsWhatDidNotGoOut_data();
    void stoppedSendCountsWhatDidNotGoOut();
    void quitQuestionCountsWhatIsLeft_data();
    void quitQuestionCountsWhatIsLeft();
};

void TestSendFailureReport::listsEachRecipientWithItsReason_data()
{
    QTest::addColumn<QList<SendFailure>>("failures");
    QTest::addColumn<QString>("expected");
    // Every failure report opens with head, and settings is added only when some failure has its
    // third field true, as the second row shows.
    const QString head = QStringLiteral("The document could not be sent to:\n\n");
    const QString settings = QStringLiteral("\n\nCheck your mail settings and try again.");
    const QString smiley = QStringLiteral("\U0001F600");

    // An empty recipient is shown as "(empty address)" rather than as nothing before the colon.
    QTest::newRow("refused addresses blame no settings")
        << QList<SendFailure>{{"ann@example.org", "refused by the server: 550 5.1.1 No such user", false},
                              {"", "not a plain e-mail address", false}}
        << head + "ann@example.org: refused by the server: 550 5.1.1 No such user\n"
                  "(empty address): not a plain e-mail address";
    QTest::newRow("one server failure asks to check the settings")
        << QList<SendFailure>{{"ann@example.org", "not a plain e-mail address", false},
                              {"bob@example.org", "no answer from the mail server", true}}
        << head +
               "ann@example.org: not a plain e-mail address\nbob@example.org: no answer from the mail "
               "server" +
               settings;
    QTest::newRow("control characters become spaces")
        << QList<SendFailure>{{"ann@example.org\nbob@example.org\r\x7f", "refused\tby\u2028the server",
                               false}}
        << head + "ann@example.org bob@example.org  : refused by the server";
    // Of thirteen failures the first ten are listed in order and the other 3 are counted on a last
    // line with no newline after it.
    QTest::newRow("ten at the most")
        << refusals(13, QStringLiteral("r%1@example.org"), QStringLiteral("not a plain e-mail address"))
        << head + "r0@example.org: not a plain e-mail address\nr1@example.org: not a plain e-mail address\n"
                  "r2@example.org: not a plain e-mail address\nr3@example.org: not a plain e-mail address\n"
                  "r4@example.org: not a plain e-mail address\nr5@example.org: not a plain e-mail address\n"
                  "r6@example.org: not a plain e-mail address\nr7@example.org: not a plain e-mail address\n"
                  "r8@example.org: not a plain e-mail address\nr9@example.org: not a plain e-mail address\n"
                  "and 3 more";
    // The 112-character address becomes its first 29 characters, an ellipsis and its last 30 (18
    // a's and "@example.org"), 60 in all; the 200-character reason keeps 49 and 50 around its
    // ellipsis, 100 in all.
    QTest::newRow("long address and reason lose their middle")
        << QList<SendFailure>{{QString(100, QLatin1Char('a')) + "@example.org",
                               QString(200, QLatin1Char('r')), false}}
        << head + QString(29, QLatin1Char('a')) + QChar(0x2026) + QString(18, QLatin1Char('a')) +
               "@example.org: " + QString(49, QLatin1Char('r')) + QChar(0x2026) +
               QString(50, QLatin1Char('r'));
    // Each smiley is two UTF-16 units, so 40 make 80; cut to 60 the head would end halfway through
    // the fifteenth smiley, so it keeps 14, the tail keeps 15, and with the ellipsis the result is
    // 59 units.
    QTest::newRow("no half characters")
        << QList<SendFailure>{{smiley.repeated(40), "x", false}}
        << head + smiley.repeated(14) + QChar(0x2026) + smiley.repeated(15) + ": x";
}

void TestSendFailureReport::listsEachRecipientWithItsReason()
{
    QFETCH(QList<SendFailure>, failures);
    QFETCH(QString, expected);
    QCOMPARE(SendFailureReport(failures).text, expected);
}

// The box as the program shows it, with the worst a send can give: many recipients, each a
// megabyte long, with a long reason.
void TestSendFailureReport::boxFitsOnTheScreen()
{
    // Each of the 25 recipients is 2^20 x's followed by a distinct number, with a 5000-character
    // reason.
    const QString huge = QString(1 << 20, QLatin1Char('x')) + QStringLiteral("%1@example.org");
    QMessageBox box;
    // Plain text, so the report is shown as written and never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(SendFailureReport(refusals(25, huge, QString(5000, QLatin1Char('y')))).text);
    box.setStandardButtons(QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, Patience));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame is included and measured against availableGeometry, which leaves out the desktop's
    // panels.
    QVERIFY2(box.frameGeometry().height() <= screen.height(), qPrintable(QString::number(box.height())));
    QVERIFY2(box.frameGeometry().width() <= screen.width(), qPrintable(QString::number(box.width())));
}

// The box names ten; the details, which the user can select and copy, name every one, whole.
void TestSendFailureReport::detailsNameEveryRecipientWhenTheBoxCannot()
{
    QList<SendFailure> failures = refusals(12, QStringLiteral("r%1@example.org"), QStringLiteral("refused"));
    // The twelfth recipient is long and holds a newline, so the details must keep it whole yet
    // still turn the newline into a space.
    failures[11].recipient = QString(100, QLatin1Char('a')) + QStringLiteral("\n@example.org");
    const SendReport told = SendFailureReport(failures);
    QVERIFY(told.text.endsWith(QLatin1String("and 2 more")));
    QStringList lines;
    for (int i = 0; i < 11; ++i)
        lines << QStringLiteral("r%1@example.org: refused").arg(i);
    lines << QString(100, QLatin1Char('a')) + QStringLiteral(" @example.org: refused");
    QCOMPARE(told.details, lines.join(QLatin1Char('\n')));
    // A stopped send with the same failures, 20 messages and none going out gives the very same
    // details.
    QCOMPARE(SendStoppedReport(failures, 20, std::nullopt).details, told.details);
    // Ten fit in the box itself.
    QCOMPARE(SendFailureReport(failures.first(10)).details, QString());
}

// With 50,000 recipients the box names ten of each kind; the details name them all, so that the
// record of who did not get the document is not lost with the record.
void TestSendFailureReport::cutShortDetailsNameEveryRecipient()
{
    SendCutShort cutShort;
    cutShort.document = QStringLiteral("/home/ann/Note.txt");
    for (int i = 0; i < 30000; ++i)
        cutShort.notSent << QStringLiteral("n%1@example.org").arg(i);
    cutShort.mayHaveGone = QStringLiteral("m@example.org");
    for (int i = 0; i < 12; ++i)
        cutShort.unknown << QStringLiteral("u%1@example.org").arg(i);
    const SendReport told = SendCutShortReport(QStringLiteral("Vellodrin"), cutShort);
    // The 30,000 not sent minus the ten shown leaves 29990 to count, and the 12 unknown end with
    // "and 2 more" in the same way.
    QVERIFY(told.text.contains(QLatin1String("n9@example.org\nand 29990 more\n\nIt may have been sent to "
                                             "m@example.org, whose message was going out then.")));
    QVERIFY(told.text.endsWith(QLatin1String("u9@example.org\nand 2 more")));
    const QStringList details = told.details.split(QLatin1Char('\n'));
    // One heading, 30,000 names, a blank line, one more line and the 12 unknown names make 30,015
    // lines, so no name is lost from the details.
    QCOMPARE(details.size(), 1 + 30000 + 1 + 1 + 12);
    QCOMPARE(details.first(), QStringLiteral("The document was not sent to:"));
    QCOMPARE(details.at(30000), QStringLiteral("n29999@example.org"));
    QCOMPARE(details.at(30001), QString());
    QCOMPARE(details.last(), QStringLiteral("u11@example.org"));

    // Three not sent and no unknown fit in the box, so the details are empty even with mayHaveGone
    // still set.
    cutShort.notSent = cutShort.notSent.first(3);
    cutShort.unknown.clear();
    QCOMPARE(SendCutShortReport(QStringLiteral("Vellodrin"), cutShort).details, QString());
}

void TestSendFailureReport::stoppedSendCountsWhatDidNotGoOut_data()
{
    QTest::addColumn<QList<SendFailure>>("failures");
    QTest::addColumn<qsizetype>("total");
    QTest::addColumn<std::optional<QString>>("goingOut");
    QTest::addColumn<QString>("expected");
    const QString mayHaveGone =
        QStringLiteral("It may or may not have been sent to %1, whose message was going "
                       "out when sending was stopped.");
    // With no failure and the only message going out, there is no count or list, only the stop and
    // the may-have-gone sentence.
    QTest::newRow("the one message, going out")
        << QList<SendFailure>() << qsizetype(1) << std::optional<QString>("ann@example.org")
        << "Sending was stopped.\n\n" + mayHaveGone.arg("ann@example.org");
    // With one message the count reads "the message" rather than "1 of 1".
    QTest::newRow("the one message, not yet going out")
        << QList<SendFailure>{{"ann@example.org", "sending was stopped", false}} << qsizetype(1)
        << std::optional<QString>()
        << "Sending was stopped: the message did not go out. The document was not sent to:\n\n"
           "ann@example.org: sending was stopped";
    // The list comes first, then the may-have-gone sentence, and the settings sentence last,
    // because ann's failure has its third field true.
    QTest::newRow("a failure before the stop")
        << QList<SendFailure>{{"ann@example.org", "no answer from the mail server", true},
                              {"carl@example.org", "sending was stopped", false}}
        << qsizetype(3) << std::optional<QString>("bob@example.org")
        << "Sending was stopped: 2 of 3 messages did not go out. The document was not sent to:\n\n"
           "ann@example.org: no answer from the mail server\ncarl@example.org: sending was stopped\n\n" +
               mayHaveGone.arg("bob@example.org") + "\n\nCheck your mail settings and try again.";
    // The count covers all 12 failures of 40, while the list still stops at ten.
    QTest::newRow("ten at the most")
        << refusals(12, QStringLiteral("r%1@example.org"), QStringLiteral("sending was stopped"))
        << qsizetype(40) << std::optional<QString>()
        << "Sending was stopped: 12 of 40 messages did not go out. The document was not sent to:\n\n"
           "r0@example.org: sending was stopped\nr1@example.org: sending was stopped\n"
           "r2@example.org: sending was stopped\nr3@example.org: sending was stopped\n"
           "r4@example.org: sending was stopped\nr5@example.org: sending was stopped\n"
           "r6@example.org: sending was stopped\nr7@example.org: sending was stopped\n"
           "r8@example.org: sending was stopped\nr9@example.org: sending was stopped\nand 2 more";
}

void TestSendFailureReport::stoppedSendCountsWhatDidNotGoOut()
{
    QFETCH(QList<SendFailure>, failures);
    QFETCH(qsizetype, total);
    QFETCH(std::optional<QString>, goingOut);
    QFETCH(QString, expected);
    QCOMPARE(SendStoppedReport(failures, total, goingOut).text, expected);
}

void TestSendFailureReport::quitQuestionCountsWhatIsLeft_data()
{
    QTest::addColumn<qsizetype>("left");
    QTest::addColumn<qsizetype>("total");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one message") << qsizetype(1) << qsizetype(1)
                                 << "Vellodrin is still sending: the message has not gone out yet.\n\n"
                                    "Quit once it has gone out, or stop sending and quit now?";
    // One left of several shows the count but keeps the verbs singular, "has" and "it".
    QTest::newRow("the last of several")
        << qsizetype(1) << qsizetype(4)
        << "Vellodrin is still sending: 1 of 4 messages has not gone out yet.\n\n"
           "Quit once it has gone out, or stop sending and quit now?";
    // More than one left switches to "have" and "they".
    QTest::newRow("several") << qsizetype(3) << qsizetype(4)
                             << "Vellodrin is still sending: 3 of 4 messages have not gone out yet.\n\n"
                                "Quit once they have gone out, or stop sending and quit now?";
    // The send ended while the question was up, which stays until it is answered.
    QTest::newRow("none left")
        << qsizetype(0) << qsizetype(4)
        << "Vellodrin has finished sending: no message is left to go out.\n\nQuit now?";
}

void TestSendFailureReport::quitQuestionCountsWhatIsLeft()
{
    QFETCH(qsizetype, left);
    QFETCH(qsizetype, total);
    QFETCH(QString, expected);
    QCOMPARE(QuitWhileSendingQuestion(QStringLiteral("Vellodrin"), left, total), expected);
    // The three choices do not depend on the counts, and their order is fixed.
    QCOMPARE(QuitWhileSendingChoices(),
             QStringList({"Quit After Sending", "Stop Sending and Quit", "Cancel"}));
}

QTEST_MAIN(TestSendFailureReport)
#include "TestSendFailureReport.moc"
