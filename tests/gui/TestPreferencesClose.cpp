/*
 * Checks the preferences window: how it checks the typed window position, what the Default button
 * sets, and what Close does with the edited values. init starts the program with one sender, one
 * recipient and a screen whose available area is 1280 by 775 from top 25. openPreferences opens
 * the window and runs Timer2 then Timer1, so the check has written OkayField0 and Close has been
 * set from it. The Close cases read back the settings, the Email1 and Email2 tables and the
 * recorded messages, including what a database failure leaves behind.
 */
#include "app/App.h"
#include "app/core/AddressDatabase.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/DatabaseChecks.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TableRows.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QDir>
#include <QMainWindow>
#include <QTest>

class TestPreferencesClose : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void positionCheck_data();
    void positionCheck();
    void defaultPosition();
    void closeSavesSettingsAndBothTables();
    void closeWritesEveryOneOfManyRows();
    void requireRestartRelaunchesAndQuits();
    void failedDeleteKeepsTheTableAndGoesOn();
    void failedInsertKeepsTheOldRows();
    void failedCommitKeepsTheOldRows();
    void closeWorksWithoutAReadPosition();
    void windowManagerCloseActsAsClose();

private:
    // Opens preferences as the main window's button does, then runs one round of the position
    // check.
    void openPreferences();
    std::unique_ptr<ProgramRun> run;
};

void TestPreferencesClose::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", "Subject"});
    run->storeAddresses({{"ann@example.com", "Ann", "Ann <ann@example.com>"}}, {"old@example.com"});
    run->start();
    // Set after start; the ranges in positionCheck follow from this area.
    run->screen.value.available = QRect(0, 25, 1280, 775);
}

void TestPreferencesClose::openPreferences()
{
    Window1().PrefButton1_Action();
    // Timer2 writes the check's result into OkayField0 and Timer1 reads it to set Close, so this
    // order is needed.
    WindowP().Timer2_Action();
    WindowP().Timer1_Action();
}

void TestPreferencesClose::positionCheck_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("valid");
    // Rows sit at the edges: left 0 and 1280 pass while -1 and 1281 fail; top 99 and 775 pass
    // while 98 fails; empty text, a decimal point, a comma and a word all fail.
    QTest::newRow("inside") << "100"
                            << "200" << true;
    QTest::newRow("left 0") << "0"
                            << "99" << true;
    QTest::newRow("left -1") << "-1"
                             << "200" << false;
    QTest::newRow("left at the width") << "1280"
                                       << "200" << true;
    QTest::newRow("left beyond") << "1281"
                                 << "200" << false;
    QTest::newRow("top 98") << "100"
                            << "98" << false;
    QTest::newRow("top at the height") << "100"
                                       << "775" << true;
    QTest::newRow("empty") << ""
                           << "200" << false;
    QTest::newRow("decimal point") << "100.0"
                                   << "200" << false;
    QTest::newRow("comma") << "1,024"
                           << "200" << false;
    QTest::newRow("not a number") << "left"
                                  << "200" << false;
}

void TestPreferencesClose::positionCheck()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, valid);
    class WindowP& prefs = WindowP();
    prefs.ExFieldA1->setText(left);
    prefs.ExFieldA2->setText(top);
    // OkayField0 receives 1 or 0, and Close follows it once Timer1 runs.
    prefs.Timer2_Action();
    QCOMPARE(prefs.OkayField0->text(), valid ? QStringLiteral("1") : QStringLiteral("0"));
    prefs.Timer1_Action();
    QCOMPARE(prefs.CloseButton1->isEnabled(), valid);
}

void TestPreferencesClose::defaultPosition()
{
    class WindowP& prefs = WindowP();
    Window1().setLeft(100);
    Window1().setTop(200);
    prefs.DefaultButtonA1->push();
    // With the main window at (100, 200), Default gives (280, 182).
    QCOMPARE(prefs.ExFieldA1->text(), QStringLiteral("280"));
    QCOMPARE(prefs.ExFieldA2->text(), QStringLiteral("182"));
    // Moving only the top to 10 gives (480, 360): the left changes too, so the default is not a
    // fixed offset from the main window.
    Window1().setTop(10);
    prefs.DefaultButtonA1_Action();
    QCOMPARE(prefs.ExFieldA1->text(), QStringLiteral("480"));
    QCOMPARE(prefs.ExFieldA2->text(), QStringLiteral("360"));
    // Before the first check the field is empty, and Close stays off.
    prefs.OkayField0->clear();
    prefs.Timer1_Action();
    QVERIFY(!prefs.CloseButton1->isEnabled());
}

void TestPreferencesClose::closeSavesSettingsAndBothTables()
{
    openPreferences();
    class WindowP& prefs = WindowP();
    QTRY_VERIFY_WITH_TIMEOUT(prefs.isVisible(), Patience);
    prefs.EditFieldA5a->setText(QStringLiteral("New subject"));
    // Spaces around the address and the sender string are dropped when saved, as the expected rows
    // show.
    prefs.EmailListbox1->addRow(QStringLiteral(" bob@example.org "));
    prefs.EmailListbox1->setCell(1, 1, QStringLiteral("Bob"));
    prefs.EmailListbox1->setCell(1, 2, QStringLiteral(" <bob@example.org>"));
    prefs.EmailListbox2->deleteAllRows();
    // The same address twice is saved twice.
    for (const char* address : {"x@example.com", "x@example.com"})
        prefs.EmailListbox2->addRow(QLatin1String(address));
    prefs.CloseButton1->push();
    // The last settings value holds the subject field.
    QCOMPARE(run->readSettings().last(), QStringLiteral("New subject"));
    // Rows come in ID order with columns joined by '|', so the new sender follows Ann.
    QCOMPARE(
        tableRows(QStringLiteral("SELECT EAddress, FullName, AddName FROM Email1 ORDER BY ID")),
        QStringList({"ann@example.com|Ann|Ann <ann@example.com>", "bob@example.org|Bob|<bob@example.org>"}));
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")),
             QStringList({"x@example.com", "x@example.com"}));
    // Close returns to the main window without quitting, starting a program or showing a message.
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
    QVERIFY(!prefs.isVisible());
    QVERIFY(!App().isQuitting());
    QVERIFY(run->desktop.started().isEmpty());
    QVERIFY(run->dialogs.messages().isEmpty());
}

void TestPreferencesClose::closeWritesEveryOneOfManyRows()
{
    QList<QStringList> senders;
    QStringList recipients;
    // 3000 senders and 20000 recipients stored after start follow init's rows, which the prepends
    // below put back in front.
    for (int i = 0; i < 3000; ++i)
        senders << QStringList{QStringLiteral("s%1@example.com").arg(i), QStringLiteral("Sender %1").arg(i),
                               QStringLiteral("Sender %1 <s%1@example.com>").arg(i)};
    for (int i = 0; i < 20000; ++i)
        recipients << QStringLiteral("r%1@example.com").arg(i);
    run->storeAddresses(senders, recipients);
    openPreferences();
    class WindowP& prefs = WindowP();
    senders.prepend({"ann@example.com", "Ann", "Ann <ann@example.com>"});
    recipients.prepend(QStringLiteral("old@example.com"));
    QCOMPARE(prefs.EmailListbox1->rows(), senders);
    QCOMPARE(prefs.EmailListbox2->rows(), QList<QStringList>(recipients.begin(), recipients.end()));

    // Row 3000 is s2999, the last sender, since Ann is row 0.
    prefs.EmailListbox1->setCell(3000, 2, QStringLiteral(" Changed <s2999@example.com> "));
    prefs.EmailListbox2->removeRow(0);
    // Removing the first recipient and appending a spaced address change both ends of the list.
    prefs.EmailListbox2->addRow(QStringLiteral("  last@example.com "));
    // The snapshots Restore goes back to keep the rows as they were read.
    QCOMPARE(prefs.EmailListbox0a->cell(3000, 2), QStringLiteral("Sender 2999 <s2999@example.com>"));
    QCOMPARE(prefs.EmailListbox0b->listCount(), recipients.size());
    prefs.CloseButton1->push();

    // The expected tables have the edits trimmed and every other row unchanged and in order.
    senders.last()[2] = QStringLiteral("Changed <s2999@example.com>");
    recipients.removeFirst();
    recipients << QStringLiteral("last@example.com");
    QStringList senderRows;
    for (const QStringList& sender : senders)
        senderRows << sender.join(QLatin1Char('|'));
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress, FullName, AddName FROM Email1 ORDER BY ID")),
             senderRows);
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")), recipients);
    QVERIFY(run->dialogs.messages().isEmpty());
}

void TestPreferencesClose::requireRestartRelaunchesAndQuits()
{
    openPreferences();
    class WindowP& prefs = WindowP();
    // With CheckBoxA2 set, Close relaunches the program.
    prefs.CheckBoxA2->setValue(true);
    prefs.EmailListbox2->deleteAllRows();
    prefs.CloseButton1_Action();
    // The emptied recipient table is still written before quitting.
    QVERIFY(tableRows(QStringLiteral("SELECT EAddress FROM Email2")).isEmpty());
    QCOMPARE(run->desktop.started().size(), 1);
    // One start is recorded: the Relaunch.app helper inside packageDir, given this process's id,
    // and the helper file must be executable.
    QCOMPARE(run->desktop.started().first(),
             QStringList({packageDir() + QStringLiteral("/Resources/Relaunch.app"),
                          QString::number(QCoreApplication::applicationPid())}));
    QVERIFY(QFileInfo(run->desktop.started().first().first()).isExecutable());
    QVERIFY(App().isQuitting());
}

void TestPreferencesClose::failedDeleteKeepsTheTableAndGoesOn()
{
    openPreferences();
    // With Email1 gone its rewrite fails with code 1 and one message, while Email2 is still
    // rewritten with the new row.
    VERIFY_SUCCEEDS(App().myDB2->sqlExecute(QStringLiteral("DROP TABLE Email1")));
    WindowP().EmailListbox2->addRow(QStringLiteral("new@example.com"));
    WindowP().CloseButton1_Action();
    QCOMPARE(run->dialogs.messages(), QStringList({run->databaseError(1, "no such table: Email1")}));
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")),
             QStringList({"old@example.com", "new@example.com"}));
}

void TestPreferencesClose::failedInsertKeepsTheOldRows()
{
    openPreferences();
    VERIFY_SUCCEEDS(App().myDB2->sqlExecute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Email2 WHEN NEW.EAddress = "
                       "'refused@example.com' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    WindowP().EmailListbox2->deleteAllRows();
    WindowP().EmailListbox2->addRow(QStringLiteral("first@example.com"));
    WindowP().EmailListbox2->addRow(QStringLiteral("refused@example.com"));
    WindowP().EmailListbox1->setCell(0, 1, QStringLiteral("Ann Other"));
    // The box goes up once this table's rewrite is undone.
    QList<QStringList> shownWith;
    // The callback runs while the message is up, recording Email2 at that moment.
    run->dialogs.whileMessageShows(
        [&] { shownWith << tableRows(QStringLiteral("SELECT EAddress FROM Email2")); });
    WindowP().CloseButton1_Action();
    // Cleared so later messages do not run it.
    run->dialogs.whileMessageShows({});
    // Email2 is already back to its old row when the message shows.
    QCOMPARE(shownWith, QList<QStringList>{{"old@example.com"}});
    QCOMPARE(run->dialogs.messages().size(), 1);
    QVERIFY(run->dialogs.messages().first().startsWith(QStringLiteral("Database Error: 19")));
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress FROM Email2")), QStringList({"old@example.com"}));
    // The senders were written all the same.
    QCOMPARE(tableRows(QStringLiteral("SELECT FullName FROM Email1")), QStringList({"Ann Other"}));
}

void TestPreferencesClose::failedCommitKeepsTheOldRows()
{
    openPreferences();
    // A deferred foreign key lets every insert pass and fails the commit at the end.
    EmbeddedDatabase& db = *App().myDB2;
    // The trigger inserts a child row pointing at parent 7, which does not exist; because the key
    // is deferred, it is checked only at commit.
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("PRAGMA foreign_keys = ON")));
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)")));
    VERIFY_SUCCEEDS(db.sqlExecute(
        QStringLiteral("CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY "
                       "DEFERRED)")));
    VERIFY_SUCCEEDS(db.sqlExecute(
        QStringLiteral("CREATE TRIGGER orphan AFTER INSERT ON Email2 BEGIN INSERT INTO child VALUES (7); "
                       "END")));
    WindowP().EmailListbox2->addRow(QStringLiteral("new@example.com"));
    WindowP().EmailListbox1->setCell(0, 1, QStringLiteral("Ann Other"));
    // The box goes up once the rewrite is rolled back: another program may write meanwhile.
    EmbeddedDatabase other;
    SetUpAddressDatabase(other, FolderItem(run->supportFolder()));
    // A zero busy timeout makes this second connection fail at once, rather than wait, if the file
    // is still locked.
    other.setBusyTimeout(0);
    QVERIFY(other.connect());
    QStringList writableWhileShown;
    run->dialogs.whileMessageShows([&] {
        ScopedTransaction writing(other); // never committed
        QVERIFY(writing.begun());
        // An empty error message means the delete succeeded, so the first connection no longer
        // held its write lock.
        writableWhileShown << other.sqlExecute(QStringLiteral("DELETE FROM child")).errorMessage();
    });
    WindowP().CloseButton1_Action();
    run->dialogs.whileMessageShows({});
    // One entry: the callback ran once, for the single message.
    QCOMPARE(writableWhileShown, QStringList{QString()});
    QCOMPARE(run->dialogs.messages().size(), 1);
    QVERIFY(run->dialogs.messages().first().startsWith(QStringLiteral("Database Error: 19")));
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress FROM Email2")), QStringList({"old@example.com"}));
    // Both tables are saved by one commit: when it fails, neither changes.
    QCOMPARE(tableRows(QStringLiteral("SELECT FullName FROM Email1")), QStringList({"Ann"}));
    // The failed transaction is over: the next rewrite starts cleanly.
    VERIFY_SUCCEEDS(db.sqlExecute(QStringLiteral("DROP TRIGGER orphan")));
    // With the trigger gone, Close writes both tables and adds no message.
    WindowP().CloseButton1_Action();
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")),
             QStringList({"old@example.com", "new@example.com"}));
    QCOMPARE(run->dialogs.messages().size(), 1);
}

void TestPreferencesClose::closeWorksWithoutAReadPosition()
{
    // No settings file: nothing was read into the position fields at start-up.
    run.reset();
    // A new run without writeSettings: only the support folder exists, with no settings file.
    run = std::make_unique<ProgramRun>();
    QDir().mkpath(run->supportFolder());
    run->start();
    QVERIFY(WindowP().ExFieldA1->text().isEmpty());
    openPreferences();
    // With nothing read, the check still passes and Close is enabled.
    QVERIFY(WindowP().CloseButton1->isEnabled());
    QCOMPARE(WindowP().OkayField0->text(), QStringLiteral("1"));
}

void TestPreferencesClose::windowManagerCloseActsAsClose()
{
    openPreferences();
    class WindowP& prefs = WindowP();
    QTRY_VERIFY_WITH_TIMEOUT(prefs.isVisible(), Patience);
    // Closing the frame through the window manager hides preferences without destroying it and
    // brings the main window back.
    prefs.frame()->close();
    QCOMPARE(&WindowP(), &prefs);
    QVERIFY(!prefs.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(Window1().isVisible(), Patience);
}

QTEST_MAIN(TestPreferencesClose)
#include "TestPreferencesClose.moc"
