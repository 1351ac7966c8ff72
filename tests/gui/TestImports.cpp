/*
 * Tests the preferences window's two import buttons. AddButtonE2 appends rows to the sender list
 * EmailListbox1 built from two script outputs, addresses and names. AddButtonC2 appends addresses
 * to the recipient list EmailListbox2 from one script output. init writes the settings; each test
 * then calls start, which stores the given rows, starts the program and opens preferences, and
 * afterwards sets the script outputs before pushing a button. Pushing a button twice appends the
 * same rows again and runs the script again. The last test runs the real address book script on a
 * vCard file.
 */
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextArea.h"
#include "tests/support/ListCells.h"
#include "tests/support/ProgramRun.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Script numbers handed to run->scripts to set a script's output, count its runs or run the real
// script.
constexpr int AddressBookMailScript = 169;
constexpr int MailAddressesScript = 173;
constexpr int MailNamesScript = 174;

using Rows = QList<QStringList>;

} // namespace

class TestImports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void mailImport_data();
    void mailImport();
    void mailImportTwiceAddsEverySenderTwice();
    void addressBookImport_data();
    void addressBookImport();
    void addressBookImportTwiceAddsTwice();
    void addressBookImportTakesTheAddressAlone();

private:
    // Called once per test after init, since init only writes the settings.
    void start(const Rows& senders, const QStringList& recipients);
    std::unique_ptr<ProgramRun> run;
};

void TestImports::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
}

void TestImports::start(const Rows& senders, const QStringList& recipients)
{
    run->storeAddresses(senders, recipients);
    run->start();
    Window1().PrefButton1_Action();
}

void TestImports::mailImport_data()
{
    QTest::addColumn<Rows>("stored");
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<QString>("names");
    QTest::addColumn<Rows>("expected");

    QTest::newRow("two senders into an empty list")
        << Rows() << "ann@example.com, bob@example.org\n"
        << "Ann Example, Bob Example\n"
        << Rows{{"ann@example.com", "Ann Example", "Ann Example <ann@example.com>"},
                {"bob@example.org", "Bob Example", "Bob Example <bob@example.org>"}};
    // The old rows keep their names; their sender strings are made again from their own cells.
    QTest::newRow("three senders after two rows")
        << Rows{{"old@example.com", "Old", "stale"}, {"nameless@example.com", "", ""}}
        << "a@example.com, b@example.com, c@example.com"
        << "A, B, C"
        << Rows{{"old@example.com", "Old", "Old <old@example.com>"},
                {"nameless@example.com", "", " <nameless@example.com>"},
                {"a@example.com", "A", "A <a@example.com>"},
                {"b@example.com", "B", "B <b@example.com>"},
                {"c@example.com", "C", "C <c@example.com>"}};
    QTest::newRow("fewer names than addresses")
        << Rows{{"old@example.com", "Old", "Old <old@example.com>"}} << "a@example.com, b@example.com"
        << "A"
        << Rows{{"old@example.com", "Old", "Old <old@example.com>"},
                {"a@example.com", "A", "A <a@example.com>"},
                {"b@example.com", "", " <b@example.com>"}};
    QTest::newRow("more names than addresses") << Rows() << "a@example.com"
                                               << "A, B" << Rows{{"a@example.com", "A", "A <a@example.com>"}};
    // Empty outputs add no rows.
    QTest::newRow("nothing from Mail") << Rows() << ""
                                       << "" << Rows();
}

void TestImports::mailImport()
{
    QFETCH(Rows, stored);
    QFETCH(QString, addresses);
    QFETCH(QString, names);
    QFETCH(Rows, expected);
    // No recipients are stored, so the check at the end shows that the sender import leaves that
    // list alone.
    start(stored, {});
    run->scripts.setOutput(MailAddressesScript, addresses);
    run->scripts.setOutput(MailNamesScript, names);
    class WindowP& w = WindowP();
    w.AddButtonE2->push();
    QCOMPARE(listRows(w.EmailListbox1, 3), expected);
    // The text areas show each output trimmed; the first data row's trailing newline is gone.
    QCOMPARE(w.TextAreaE1->text(), addresses.trimmed());
    QCOMPARE(w.TextAreaE2->text(), names.trimmed());
    QCOMPARE(w.EmailListbox2->listCount(), 0);
}

void TestImports::mailImportTwiceAddsEverySenderTwice()
{
    start({}, {});
    run->scripts.setOutput(MailAddressesScript, QStringLiteral("a@example.com, b@example.com"));
    run->scripts.setOutput(MailNamesScript, QStringLiteral("A, B"));
    class WindowP& w = WindowP();
    w.AddButtonE2->push();
    w.AddButtonE2->push();
    const QStringList a{"a@example.com", "A", "A <a@example.com>"};
    const QStringList b{"b@example.com", "B", "B <b@example.com>"};
    QCOMPARE(listRows(w.EmailListbox1, 3), Rows({a, b, a, b}));
    // The second push runs the script again rather than reusing its first output.
    QCOMPARE(run->scripts.runs(MailAddressesScript).size(), 2);
}

// Items are split at commas and all spaces are removed, even inside an item ("bo b" becomes
// "bob"). An empty item between two commas or after a final comma is added as an empty row. An
// address already listed is added again.
void TestImports::addressBookImport_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("added");
    QTest::newRow("spaces around and inside items")
        << " ann@example.com ,bo b@example.org , cy@example.net "
        << QStringList({"ann@example.com", "bob@example.org", "cy@example.net"});
    QTest::newRow("two commas in a row")
        << "a@example.com,,b@example.com" << QStringList({"a@example.com", "", "b@example.com"});
    QTest::newRow("comma at the end") << "a@example.com," << QStringList({"a@example.com", ""});
    QTest::newRow("already listed") << "listed@example.com" << QStringList({"listed@example.com"});
    QTest::newRow("nothing from the address book") << "" << QStringList();
}

void TestImports::addressBookImport()
{
    QFETCH(QString, output);
    QFETCH(QStringList, added);
    // One recipient is already listed, so the imported rows must follow it.
    start({}, {"listed@example.com"});
    run->scripts.setOutput(AddressBookMailScript, output);
    class WindowP& w = WindowP();
    w.AddButtonC2->push();
    QCOMPARE(listColumn(w.EmailListbox2), QStringList{"listed@example.com"} + added);
    QCOMPARE(w.EmailListbox1->listCount(), 0);
}

void TestImports::addressBookImportTwiceAddsTwice()
{
    start({}, {});
    run->scripts.setOutput(AddressBookMailScript, QStringLiteral("a@example.com, b@example.com"));
    class WindowP& w = WindowP();
    w.AddButtonC2->push();
    w.AddButtonC2->push();
    QCOMPARE(listColumn(w.EmailListbox2),
             QStringList({"a@example.com", "b@example.com", "a@example.com", "b@example.com"}));
}

// Through the real script: addresses given with a name come into the list as the addresses alone, a
// comma in a name splitting none of them, where the send would refuse each row.
void TestImports::addressBookImportTakesTheAddressAlone()
{
    start({}, {});
    // Only the address book script runs for real; the others keep their set outputs.
    run->scripts.setRealScripts({AddressBookMailScript});
    // The card gives three EMAIL values: one with a quoted name, one with a bare name, and one
    // with a quoted name holding an escaped comma.
    const QString book = run->environment.dataHome() + QStringLiteral("/contacts/friends");
    QVERIFY(QDir().mkpath(book));
    QFile card(book + QStringLiteral("/jane.vcf"));
    QVERIFY(card.open(QIODevice::WriteOnly));
    card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\n"
               "EMAIL;TYPE=home:\"Jane D\" <jane.home@example.org>\r\n"
               "EMAIL;TYPE=work:Jane Doe <jane.work@example.org>\r\n"
               "EMAIL:\"Doe\\, Jane\" <jane@example.org>\r\n"
               "END:VCARD\r\n");
    card.close();
    class WindowP& w = WindowP();
    w.AddButtonC2->push();
    // Each value arrives as its address alone, in card order, and the escaped comma adds no extra
    // row.
    QCOMPARE(listColumn(w.EmailListbox2),
             QStringList({"jane.home@example.org", "jane.work@example.org", "jane@example.org"}));
}

QTEST_MAIN(TestImports)
#include "TestImports.moc"
