/*
 * Qt Test cases that start the program through a ProgramRun fixture and check how the main window
 * fills and edits its address lists. The lists covered are the sender popup with its mirror list
 * boxes, Listbox1a loaded from the stored recipients, Listbox1b edited by the Add and Delete
 * buttons, and the preferences lists. Each case gets a new fixture from init, which writes the
 * settings file. A case stores addresses before calling start, so start-up loading sees them, then
 * calls the window's handlers directly; cleanup destroys the fixture.
 */
#include "app/App.h"
#include "app/Module1.h"
#include "app/Toolbar1.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/widgets/Graphics.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/DatabaseChecks.h"
#include "tests/support/ListCells.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QMainWindow>
#include <QPainter>
#include <QTest>

namespace {

// Sender rows as storeAddresses takes them: address, full name, then the sender string; the second
// row leaves both blank, so the cases can check that empty cells load as empty strings.
const QList<QStringList> senders = {{"ann@example.com", "Ann Example", "Ann Example <ann@example.com>"},
                                    {"bob@example.org", "", ""}};

} // namespace

// Each private slot is a case run by QTEST_MAIN, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestMainWindowLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void loadsSendersAndRecipients();
    void choosingASenderFillsTheSenderFields();
    void listButtons();
    void manyRecipientsLoadAndAddAllInOrder();
    void unreadableTablesLeaveEmptyListsAndOneMessage();
    void preferencesOpenAboveTheLastPosition_data();
    void preferencesOpenAboveTheLastPosition();
    void stripes();

private:
    // Owns the running program for one case; resetting it in cleanup ends that run before the next
    // init makes a new one.
    std::unique_ptr<ProgramRun> run;
};

void TestMainWindowLists::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
}

void TestMainWindowLists::loadsSendersAndRecipients()
{
    // Stored before start, because the lists are read from the tables while the program starts.
    run->storeAddresses(senders, {"A@example.com", "B@example.com"});
    run->start();
    // A function named Window1 hides the class of the same name, so the type needs the class
    // keyword; the function returns a reference to the main window, kept for the whole case.
    class Window1& w = Window1();
    QCOMPARE(listColumn(w.Listbox1a, 0), QStringList({"A@example.com", "B@example.com"}));
    // Three entries: the placeholder at index 0, then the two sender addresses, with the
    // placeholder selected after loading.
    QCOMPARE(w.PopupMenuA1->listCount(), 3);
    QCOMPARE(w.PopupMenuA1->list(0), QStringLiteral("- Choose one -"));
    QCOMPARE(w.PopupMenuA1->list(2), QStringLiteral("bob@example.org"));
    QCOMPARE(w.PopupMenuA1->listIndex(), 0);
    // ListboxA1 carries the popup's rows in all three columns, so its placeholder row has empty
    // cells, while Listbox0a holds only the two stored senders.
    QCOMPARE(listColumn(w.ListboxA1, 0),
             QStringList({"- Choose one -", "ann@example.com", "bob@example.org"}));
    QCOMPARE(listColumn(w.ListboxA1, 2), QStringList({"", "Ann Example <ann@example.com>", ""}));
    QCOMPARE(listColumn(w.Listbox0a, 1), QStringList({"Ann Example", ""}));
    // With the placeholder selected no sender has been applied, so the sender field stays empty.
    QVERIFY(w.AddressFieldA1->text().isEmpty());
}

void TestMainWindowLists::choosingASenderFillsTheSenderFields()
{
    run->storeAddresses(senders, {});
    run->start();
    class Window1& w = Window1();
    // Choosing Ann copies the stored sender string into AddressFieldA1 and the full name into
    // AddressFieldA2, and names the address in that field's help tag.
    w.PopupMenuA1->setListIndex(1);
    QCOMPARE(w.AddressFieldA1->text(), QStringLiteral("Ann Example <ann@example.com>"));
    QCOMPARE(w.AddressFieldA2->text(), QStringLiteral("Ann Example"));
    QCOMPARE(w.AddressFieldA2->helpTag(), QStringLiteral("Full name for ann@example.com"));
    // Going back to the placeholder changes nothing: the fields keep the last real choice.
    w.PopupMenuA1->setListIndex(0);
    QCOMPARE(w.AddressFieldA1->text(), QStringLiteral("Ann Example <ann@example.com>"));
    // Added by hand, without a stored sender string: the message goes out from the bare address.
    w.PopupMenuA1->setListIndex(2);
    QCOMPARE(w.AddressFieldA1->text(), QStringLiteral("bob@example.org"));
    // Bob has no full name, so the name field is cleared while the help tag still names his
    // address.
    QCOMPARE(w.AddressFieldA2->text(), QString());
    QCOMPARE(w.AddressFieldA2->helpTag(), QStringLiteral("Full name for bob@example.org"));
}

void TestMainWindowLists::listButtons()
{
    run->storeAddresses({}, {"A@example.com", "B@example.com"});
    run->start();
    class Window1& w = Window1();
    // On a freshly loaded window, Add followed by Delete leaves Listbox1b empty.
    w.AddButtonA1_Action();
    w.DelButtonA1_Action();
    QCOMPARE(w.Listbox1b->listCount(), 0);
    // Add all appends every Listbox1a row on each press without skipping addresses already there,
    // so two presses give four rows.
    w.AddButtonA2_Action();
    w.AddButtonA2_Action();
    QCOMPARE(listColumn(w.Listbox1b, 0),
             QStringList({"A@example.com", "B@example.com", "A@example.com", "B@example.com"}));
    w.Listbox1b->setListIndex(1);
    // Delete removes only the selected row: index 1 of A, B, A, B is the first B, leaving A, A, B.
    w.DelButtonA1_Action();
    QCOMPARE(listColumn(w.Listbox1b, 0), QStringList({"A@example.com", "A@example.com", "B@example.com"}));
    w.Listbox1a->setListIndex(1);
    // Add appends the row selected in Listbox1a, B at index 1, after the three rows, so it lands
    // at row 3, and the Listbox1a selection stays put.
    w.AddButtonA1_Action();
    QCOMPARE(w.Listbox1b->cell(3, 0), QStringLiteral("B@example.com"));
    QCOMPARE(w.Listbox1a->listIndex(), 1);
    // The second delete button empties Listbox1b while Listbox1a keeps its two rows.
    w.DelButtonA2_Action();
    QCOMPARE(w.Listbox1b->listCount(), 0);
    QCOMPARE(w.Listbox1a->listCount(), 2);
}

void TestMainWindowLists::manyRecipientsLoadAndAddAllInOrder()
{
    QStringList recipients;
    // Recipients r0 to r19999 check that loading and Add all keep their order at a large size.
    for (int i = 0; i < 20000; ++i)
        recipients << QStringLiteral("r%1@example.com").arg(i);
    run->storeAddresses(senders, recipients);
    run->start();
    class Window1& w = Window1();
    QCOMPARE(w.Listbox1a->rows(), QList<QStringList>(recipients.begin(), recipients.end()));
    // A typed row selected at index 0 shows that Add all appends after existing rows instead of
    // replacing them.
    w.Listbox1b->addRow(QStringLiteral("typed@example.com"));
    w.Listbox1b->setListIndex(0);
    w.AddButtonA2_Action();
    QCOMPARE(w.Listbox1b->rows(), QList<QStringList>({{"typed@example.com"}}) +
                                      QList<QStringList>(recipients.begin(), recipients.end()));
    // The row the add-address dialog looks at is the last one Add all appended.
    QCOMPARE(w.Listbox1b->lastIndex(), recipients.size());
    // The selection stays on the typed row, and Listbox1a keeps all its rows, so Add all copies
    // rather than moves.
    QCOMPARE(w.Listbox1b->listIndex(), 0);
    QCOMPARE(w.Listbox1a->listCount(), recipients.size());
}

void TestMainWindowLists::unreadableTablesLeaveEmptyListsAndOneMessage()
{
    // The tables are dropped after start, so the Open handlers below meet missing tables.
    run->start();
    VERIFY_SUCCEEDS(App().myDB2->sqlExecute(QStringLiteral("DROP TABLE Email1")));
    VERIFY_SUCCEEDS(App().myDB2->sqlExecute(QStringLiteral("DROP TABLE Email2")));
    class Window1& w = Window1();
    // Each handler reads its table again, and the preferences button makes the preferences lists
    // read them too.
    w.Listbox1a_Open();
    w.PopupMenuA1_Open();
    w.PrefButton1_Action();
    QCOMPARE(w.Listbox1a->listCount(), 0);
    QCOMPARE(w.PopupMenuA1->listCount(), 1);
    QCOMPARE(WindowP().EmailListbox1->listCount(), 0);
    QCOMPARE(WindowP().EmailListbox2->listCount(), 0);
    // Several reads fail, yet exactly one message is shown: the one databaseError builds from code
    // 1 and the missing Email2 table.
    QCOMPARE(run->dialogs.messages(), QStringList({run->databaseError(1, "no such table: Email2")}));
}

void TestMainWindowLists::preferencesOpenAboveTheLastPosition_data()
{
    // Each case runs with the toolbar shown and hidden, because the toolbar height changes where
    // preferences opens.
    QTest::addColumn<bool>("toolbar");
    QTest::newRow("toolbar showing") << true;
    QTest::newRow("toolbar hidden") << false;
}

void TestMainWindowLists::preferencesOpenAboveTheLastPosition()
{
    QFETCH(bool, toolbar);
    run->storeAddresses(senders, {"A@example.com"});
    run->start();
    class Window1& w = Window1();
    // A row in Listbox1b lets the end of the case check that opening preferences leaves it alone.
    w.Listbox1b->addRow(QStringLiteral("kept@example.com"));
    w.Toolbar1->setVisible(toolbar);
    w.setLeft(100);
    w.setTop(200);
    Module1::WindowLeft = 100;
    Module1::WindowTop = 200;
    // Read now, because the main window is hidden once preferences opens.
    const int mainFrameTop = w.frame()->geometry().top();
    w.PrefButton1->push();
    class WindowP& prefs = WindowP();
    QCOMPARE(prefs.left(), 100);
    // Preferences has a menu bar but no toolbar: raised by the toolbar's height, its frame lines up
    // with the main window's.
    QCOMPARE(w.toolbarHeight() > 0, toolbar);
    // For example, a toolbar 40 pixels high puts preferences at top 160; with the toolbar hidden
    // the height is 0 and the top stays 200.
    QCOMPARE(prefs.top(), 200 - w.toolbarHeight());
    QCOMPARE(prefs.frame()->geometry().top(), mainFrameTop);
    // The window appears asynchronously, so the check waits up to Patience.
    QTRY_VERIFY_WITH_TIMEOUT(prefs.isVisible(), Patience);
    QVERIFY(!w.isVisible());
    // EmailListbox1 holds the senders without the placeholder, and EmailListbox0a and
    // EmailListbox0b hold the same rows as the visible lists.
    QCOMPARE(listColumn(prefs.EmailListbox1, 0), QStringList({"ann@example.com", "bob@example.org"}));
    QCOMPARE(listColumn(prefs.EmailListbox1, 2), QStringList({"Ann Example <ann@example.com>", ""}));
    QCOMPARE(listColumn(prefs.EmailListbox0a, 1), QStringList({"Ann Example", ""}));
    QCOMPARE(listColumn(prefs.EmailListbox2, 0), QStringList({"A@example.com"}));
    QCOMPARE(listColumn(prefs.EmailListbox0b, 0), QStringList({"A@example.com"}));
    // A second opening reloads the lists rather than adding to them.
    w.PrefButton1_Action();
    QCOMPARE(prefs.EmailListbox1->listCount(), 2);
    QCOMPARE(prefs.EmailListbox2->listCount(), 1);
    // The main window's typed row survives the reopening.
    QCOMPARE(w.Listbox1b->listCount(), 1);
}

void TestMainWindowLists::stripes()
{
    run->start();
    class Window1& w = Window1();
    // The centre pixel of this 10 by 10 image shows what the handler painted through the Graphics
    // wrapper.
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    Graphics g(painter, QRect(0, 0, 10, 10));
    // Filled black once, so any later colour at the centre was painted by the handler.
    image.fill(Qt::black);
    // With no rows the handler paints nothing and returns false.
    QVERIFY(!w.Listbox1b_CellBackgroundPaint(g, 0, 0));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::black));
    w.Listbox1b->addRow(QStringLiteral("a"));
    w.Listbox1b->addRow(QStringLiteral("b"));
    QVERIFY(!w.Listbox1b_CellBackgroundPaint(g, 0, 0));
    // With two rows, row 0 gets the stripe colour and row 1 white, so the rows alternate.
    QCOMPARE(image.pixelColor(5, 5), QColor(0xF1, 0xF5, 0xFA));
    QVERIFY(!w.Listbox1b_CellBackgroundPaint(g, 1, 0));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
}

// QTEST_MAIN supplies main and runs every case; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestMainWindowLists)
#include "TestMainWindowLists.moc"
