/*
 * Exercises the preferences window's two address lists, the three-column sender list
 * (EmailListbox1) and the one-column recipient list (EmailListbox2), through their Restore, Clear,
 * Remove, Edit and Add actions, their timers, their row striping and drag reordering. Each test
 * gets a fresh ProgramRun from init, which writes the settings, and cleanup destroys it. start()
 * stores the addresses, starts the run and opens preferences from the main window, so every test
 * calls it before using WindowP(). Tab bundles one tab's members so a data-driven test can run the
 * same checks on either list.
 */
#include "platform/widgets/Graphics.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TabPanel.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Drops.h"
#include "tests/support/ListCells.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TableRows.h"
#include "windows/dialogs/WindowP1a.h"
#include "windows/dialogs/WindowP1b.h"
#include "windows/dialogs/WindowP2a.h"
#include "windows/dialogs/WindowP2b.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QMainWindow>
#include <QPainter>
#include <QTest>

namespace {

// Each sender row holds the address, the full name and the display cell. The second row has an
// empty full name and a display cell that starts with a space; the last test compares these rows
// with what gets saved.
const QList<QStringList> Senders = {{"ann@example.com", "Ann Example", "Ann Example <ann@example.com>"},
                                    {"bob@example.org", "", " <bob@example.org>"},
                                    {"cy@example.net", "Cy", "Cy <cy@example.net>"}};
// Recipients have a single column, so each entry is a row of one cell.
const QStringList Recipients = {"r0@example.com", "r1@example.com", "r2@example.com", "r3@example.com"};

// One address tab: its list, its buttons and its timer.
struct Tab {
    // Pointers to WindowP members rather than to widgets, so one entry serves whichever WindowP
    // instance a test gets. tick is the tab's timer action, which refreshes the buttons' enabled
    // states.
    ListBox* WindowP::*list;
    PushButton* WindowP::*edit;
    PushButton* WindowP::*remove;
    PushButton* WindowP::*clear;
    void (WindowP::*tick)();
};

// The sender tab uses the E1 members with EmailListbox1; the recipient tab uses the C1 members
// with EmailListbox2.
const Tab Senders1{&WindowP::EmailListbox1, &WindowP::EditButtonE1, &WindowP::RemoveButtonE1,
                   &WindowP::ClearButtonE1, &WindowP::TimerE1_Action};
const Tab Recipients2{&WindowP::EmailListbox2, &WindowP::EditButtonC1, &WindowP::RemoveButtonC1,
                      &WindowP::ClearButtonC1, &WindowP::TimerC1_Action};

} // namespace

// Registers the pointer type so QTest::addColumn and QFETCH can pass a Tab from the data function
// to the test.
Q_DECLARE_METATYPE(const Tab*)

class TestPreferencesLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Dropping the run after each test means the next init starts a new program with its own
    // settings and addresses.
    void cleanup() { run.reset(); }
    void restoreAfterClearBringsBackEveryCell();
    void restoreWithEmptySnapshotEmptiesTheList();
    void removeTakesTheSelectedRowWithAllItsCells();
    void timersFollowSelectionAndRows_data();
    void timersFollowSelectionAndRows();
    void editPresetsTheDialogFromTheSelectedRow_data();
    void editPresetsTheDialogFromTheSelectedRow();
    void editWithoutSelectionOpensNothing();
    void addNewAppendsToItsOwnList();
    void listsAreStriped_data();
    void listsAreStriped();
    void draggedRowKeepsItsCellsAndSelectionAndReachesTheTable();

private:
    void start(const QList<QStringList>& senders, const QStringList& recipients);
    std::unique_ptr<ProgramRun> run;
};

void TestPreferencesLists::init()
{
    run = std::make_unique<ProgramRun>();
    // Nine settings lines: window position 100 and 200, and every other entry empty.
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
}

// Stores the addresses before starting, then opens preferences from the main window, so the
// WindowP() a test reaches afterwards is built from these addresses.
void TestPreferencesLists::start(const QList<QStringList>& senders, const QStringList& recipients)
{
    run->storeAddresses(senders, recipients);
    run->start();
    Window1().PrefButton1_Action();
}

void TestPreferencesLists::restoreAfterClearBringsBackEveryCell()
{
    start(Senders, Recipients);
    class WindowP& w = WindowP();
    // The extra row is not in the stored addresses, so Restore must not bring it back.
    w.EmailListbox1->addRow(QStringLiteral("added@example.com"));
    w.ClearButtonE1->push();
    w.ClearButtonC1->push();
    QCOMPARE(w.EmailListbox1->listCount(), 0);
    QCOMPARE(w.EmailListbox2->listCount(), 0);
    w.RestoreButtonE1->push();
    w.RestoreButtonC1->push();
    // Restore refills both lists from the stored addresses, with all three cells of each sender
    // row and every recipient in stored order.
    QCOMPARE(listRows(w.EmailListbox1, 3), Senders);
    QCOMPARE(listColumn(w.EmailListbox2), Recipients);
}

void TestPreferencesLists::restoreWithEmptySnapshotEmptiesTheList()
{
    // With nothing stored, Restore empties the lists even though rows were added after start.
    start({}, {});
    class WindowP& w = WindowP();
    w.EmailListbox1->addRow(QStringLiteral("a@example.com"));
    w.EmailListbox2->addRow(QStringLiteral("b@example.com"));
    w.RestoreButtonE1_Action();
    w.RestoreButtonC1_Action();
    QCOMPARE(w.EmailListbox1->listCount(), 0);
    QCOMPARE(w.EmailListbox2->listCount(), 0);
}

void TestPreferencesLists::removeTakesTheSelectedRowWithAllItsCells()
{
    start(Senders, Recipients);
    class WindowP& w = WindowP();
    // No row is selected after start, so Remove changes nothing and all three senders stay.
    w.RemoveButtonE1_Action();
    QCOMPARE(w.EmailListbox1->listCount(), 3);
    w.EmailListbox1->setListIndex(1);
    // Removing index 1 drops the second sender's whole row; the first and third keep all three
    // cells.
    w.RemoveButtonE1_Action();
    QCOMPARE(listRows(w.EmailListbox1, 3), QList<QStringList>({Senders.at(0), Senders.at(2)}));
    w.EmailListbox2->setListIndex(0);
    // With the first recipient removed, the second moves up to row 0.
    w.RemoveButtonC1_Action();
    QCOMPARE(w.EmailListbox2->cell(0, 0), Recipients.at(1));
}

void TestPreferencesLists::timersFollowSelectionAndRows_data()
{
    QTest::addColumn<const Tab*>("tab");
    QTest::newRow("senders") << &Senders1;
    QTest::newRow("recipients") << &Recipients2;
}

void TestPreferencesLists::timersFollowSelectionAndRows()
{
    QFETCH(const Tab*, tab);
    start({Senders.at(0)}, {Recipients.at(0)});
    class WindowP& w = WindowP();
    ListBox* list = w.*tab->list;
    // Runs the tab's timer before reading, because the enabled states are checked after it ticks.
    // Returns edit, remove and clear, in that order.
    auto states = [&] {
        (w.*tab->tick)();
        return QList<bool>{(w.*tab->edit)->isEnabled(), (w.*tab->remove)->isEnabled(),
                           (w.*tab->clear)->isEnabled()};
    };
    // One row and no selection: only Clear is on.
    QCOMPARE(states(), QList<bool>({false, false, true}));
    list->setListIndex(0);
    QCOMPARE(states(), QList<bool>({true, true, true}));
    // Removing the last row leaves nothing to edit, remove or clear.
    list->removeRow(0);
    QCOMPARE(states(), QList<bool>({false, false, false}));
}

void TestPreferencesLists::editPresetsTheDialogFromTheSelectedRow_data()
{
    QTest::addColumn<bool>("senders");
    QTest::newRow("recipients") << false;
    QTest::newRow("senders") << true;
}

void TestPreferencesLists::editPresetsTheDialogFromTheSelectedRow()
{
    QFETCH(bool, senders);
    // A fourth sender makes index 3 valid in both lists, since there are four recipients.
    start(Senders + QList<QStringList>{{"dee@example.com", "Dee", "Dee <dee@example.com>"}}, Recipients);
    class WindowP& w = WindowP();
    ListBox* list = senders ? w.EmailListbox1 : w.EmailListbox2;
    list->setListIndex(3);
    EditAddressDialog* dialog = nullptr;
    if (senders) {
        // Senders call the edit action directly. Recipients go through the button, and the timer
        // runs first to update it for the selected row.
        w.EditButtonE1_Action();
        dialog = ImplicitInstance<class WindowP2a>::existing();
    } else {
        w.TimerC1_Action();
        w.EditButtonC1->push();
        dialog = ImplicitInstance<class WindowP2b>::existing();
    }
    QVERIFY(dialog);
    // Both fields are preset from the row's first cell, and NumField1 carries the row index, here
    // "3".
    QCOMPARE(dialog->EditField0->text(), list->cell(3, 0));
    QCOMPARE(dialog->EditField1->text(), list->cell(3, 0));
    QCOMPARE(dialog->NumField1->text(), QStringLiteral("3"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), Patience);
}

void TestPreferencesLists::editWithoutSelectionOpensNothing()
{
    start(Senders, Recipients);
    // Nothing is selected after start, so neither Edit action creates its dialog.
    WindowP().EditButtonC1_Action();
    WindowP().EditButtonE1_Action();
    QVERIFY(!ImplicitInstance<class WindowP2b>::existing());
    QVERIFY(!ImplicitInstance<class WindowP2a>::existing());
}

void TestPreferencesLists::addNewAppendsToItsOwnList()
{
    start(Senders, Recipients);
    class WindowP& w = WindowP();
    w.AddButtonC1->push();
    class WindowP1b& recipient = WindowP1b();
    QTRY_VERIFY_WITH_TIMEOUT(recipient.isVisible(), Patience);
    recipient.EditField1->setText(QStringLiteral("new@example.com"));
    recipient.Timer1_Action();
    recipient.AddButton1->push();
    // The new recipient is appended at index 4, the old count, and the sender list keeps its size.
    QCOMPARE(w.EmailListbox2->listCount(), Recipients.size() + 1);
    QCOMPARE(w.EmailListbox2->cell(Recipients.size(), 0), QStringLiteral("new@example.com"));
    QCOMPARE(w.EmailListbox1->listCount(), Senders.size());

    w.AddButtonE1_Action();
    class WindowP1a& sender = WindowP1a();
    sender.EditField1->setText(QStringLiteral("me@example.com"));
    sender.Timer1_Action();
    sender.AddButton1->push();
    // The sender dialog fills only the address cell and leaves the two name cells empty.
    QCOMPARE(listRows(w.EmailListbox1, 3).last(), QStringList({"me@example.com", "", ""}));
    QCOMPARE(w.EmailListbox2->listCount(), Recipients.size() + 1);
}

void TestPreferencesLists::listsAreStriped_data()
{
    QTest::addColumn<bool>("senders");
    QTest::newRow("senders") << true;
    QTest::newRow("recipients") << false;
}

void TestPreferencesLists::listsAreStriped()
{
    QFETCH(bool, senders);
    start({}, {});
    ListBox* list = senders ? WindowP().EmailListbox1 : WindowP().EmailListbox2;
    // Each paint starts from a black 10 by 10 image, so the centre pixel shows whether the list
    // painted and in which colour.
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    Graphics g(painter, QRect(0, 0, 10, 10));
    bool handled = false;
    auto paint = [&](int row) {
        image.fill(Qt::black);
        // The return values are OR-ed into handled, which must stay false for every row.
        handled |= list->paintCellBackground(g, row, 0);
        return image.pixelColor(5, 5);
    };
    // With no rows, row 0 is not painted and stays black.
    QCOMPARE(paint(0), QColor(Qt::black));
    list->addRow(QStringLiteral("a"));
    // Once a row exists, even rows get the light stripe and odd rows white, including row 2, which
    // lies past the last row.
    QCOMPARE(paint(0), QColor(0xF1, 0xF5, 0xFA));
    QCOMPARE(paint(1), QColor(Qt::white));
    QCOMPARE(paint(2), QColor(0xF1, 0xF5, 0xFA));
    QVERIFY(!handled);
}

void TestPreferencesLists::draggedRowKeepsItsCellsAndSelectionAndReachesTheTable()
{
    start(Senders, Recipients);
    class WindowP& w = WindowP();
    // Tab index 2 is the first e-mail tab. Waiting for exposure gives the drags real geometry.
    w.TabPanel1->setValue(2);
    QVERIFY(QTest::qWaitForWindowExposed(w.frame(), Patience));
    ListBox* list = w.EmailListbox1;
    // The Mail import appends a row; "Add" would fill its first cell if it were empty.
    list->addRow(QStringLiteral("dee@example.com"));
    list->setCell(list->lastIndex(), 1, QStringLiteral("Dee"));
    list->setCell(list->lastIndex(), 2, QStringLiteral("Dee <dee@example.com>"));
    // Rows start as the three stored senders plus the added one at index 3. Dragging 3 to 0 puts
    // the added row first. Dragging 1 to 4 then moves the first stored sender to the end, giving
    // added, second, third, first.
    dragRow(list, 3, 0);
    dragRow(list, 1, 4);
    const QStringList order = {"dee@example.com", "bob@example.org", "cy@example.net", "ann@example.com"};
    QCOMPARE(listColumn(list), order);
    // Selection and lastIndex follow their rows through the drags: the moved sender stays
    // selected, and lastIndex now points at row 0, where the added row went.
    QCOMPARE(list->cell(list->listIndex(), 0), QStringLiteral("ann@example.com"));
    QCOMPARE(list->cell(list->lastIndex(), 0), QStringLiteral("dee@example.com"));
    // The display cell moved with its row to index 3.
    QCOMPARE(list->cell(3, 2), Senders.at(0).at(2));

    // Remove acts on the row the user dragged, wherever it went.
    w.TimerE1_Action();
    w.RemoveButtonE1->push();
    QCOMPARE(listColumn(list), order.mid(0, 3));
    list->setListIndex(0);
    w.TabPanel1->setValue(3);
    // The target counts positions before the move, so the first recipient lands between the second
    // and the third.
    dragRow(w.EmailListbox2, 0, 2);
    QCOMPARE(listColumn(w.EmailListbox2),
             QStringList({"r1@example.com", "r0@example.com", "r2@example.com", "r3@example.com"}));
    // Both timers run before Close. The saved tables must then match the lists in the order they
    // are shown.
    w.Timer2_Action();
    w.Timer1_Action();
    w.CloseButton1->push();
    // The removed row is gone and the added row is saved first, its three cells joined by "|".
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress, FullName, AddName FROM Email1 ORDER BY ID")),
             QStringList({"dee@example.com|Dee|Dee <dee@example.com>", "bob@example.org||<bob@example.org>",
                          "cy@example.net|Cy|Cy <cy@example.net>"}));
    QCOMPARE(tableRows(QStringLiteral("SELECT EAddress FROM Email2 ORDER BY ID")),
             listColumn(w.EmailListbox2));
}

QTEST_MAIN(TestPreferencesLists)
#include "TestPreferencesLists.moc"
