/*
 * Tests the dialog that edits one recipient address, opened from the preferences window, by
 * calling the windows' action methods directly instead of clicking. Before each test, init starts
 * a fresh ProgramRun holding two sender rows and three recipients and opens preferences; cleanup
 * releases that run. The dialog enables OkayButton1 only on its timer tick, so tests call
 * Timer1_Action by hand before expecting Edit to be on. Pushing Edit or pressing Return checks the
 * text again and writes the list only where that check still passes. One test drives the sender
 * dialog, WindowP2a, in the same way.
 */
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/MenuItem.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ListCells.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/dialogs/WindowP2a.h"
#include "windows/dialogs/WindowP2b.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QTest>

namespace {

// Three rows, so indexes 0 to 2 are valid; with row 1 open, row 2's address serves as "another
// row".
const QStringList Recipients = {"first@example.com", "second@example.com", "third@example.com"};
// Each sender row holds three cells in column order: address, name and the combined sender string.
const QList<QStringList> Senders = {{"ann@example.com", "Ann Example", "Ann Example <ann@example.com>"},
                                    {"bob@example.org", "Bob", "Bob <bob@example.org>"}};

// Tells after Return, Escape or a push whether the edit dialog closed, by checking whether a
// WindowP2b instance still exists.
bool isOpen()
{
    return ImplicitInstance<class WindowP2b>::existing() != nullptr;
}

} // namespace

class TestEditAddressDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { run.reset(); }
    void layout();
    void opensPresetWithEditDisabled();
    void validation_data();
    void validation();
    void writesColumnZeroOfItsRowOnly();
    void keys();
    void confirmChecksTheTextAgain();
    void writesOnlyARowStillHoldingTheOldAddress_data();
    void writesOnlyARowStillHoldingTheOldAddress();
    void menusOffWhileFrontmost();

private:
    // Opens the recipient list's edit dialog on that row.
    class WindowP2b& open(int row);
    // Replaced in init and released in cleanup, so each test works with its own run and no list
    // edits carry over.
    std::unique_ptr<ProgramRun> run;
};

void TestEditAddressDialog::init()
{
    run = std::make_unique<ProgramRun>();
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run->storeAddresses(Senders, Recipients);
    run->start();
    // Every test reaches the lists through the preferences window, so it must be open before
    // open() selects a row.
    Window1().PrefButton1_Action();
}

class WindowP2b& TestEditAddressDialog::open(int row)
{
    // The row is selected first; opensPresetWithEditDisabled shows that the dialog is preset with
    // the selected row's address.
    WindowP().EmailListbox2->setListIndex(row);
    WindowP().EditButtonC1_Action();
    return WindowP2b();
}

void TestEditAddressDialog::layout()
{
    // With preferences at (100, 200), the dialog is expected at (250, 224), that is 150 to the
    // right of and 24 below the preferences window's corner.
    WindowP().setLeft(100);
    WindowP().setTop(200);
    class WindowP2b& dialog = open(1);
    QCOMPARE(dialog.title(), QStringLiteral("Editing an E-mail address..."));
    QCOMPARE(QSize(dialog.width(), dialog.height()), QSize(380, 145));
    QCOMPARE(QPoint(dialog.left(), dialog.top()), QPoint(250, 224));
    const QString address = Recipients.at(1);
    const QByteArray text = address.toUtf8();
    // Both address fields start with row 1's address. OkayButton1 and EditField0 differ from the
    // other rows in the last flag, and NumField1 in the flag before it.
    const LayoutRow rows[] = {
        {"EditField1", "TextField", 120, 45, 240, 22, text.constData(), "", true, true},
        {"StaticText1", "Label", 20, 45, 100, 22, "New address", "", true, true},
        {"CancelButton1", "PushButton", 100, 95, 76, 20, "Cancel", "", true, true},
        {"OkayButton1", "PushButton", 204, 95, 76, 20, "Edit", "", true, false},
        {"NumField1", "TextField", 20, 75, 40, 22, "1", "", false, true},
        {"Canvas1", "Canvas", 338, 73, 22, 22, "", "", true, true},
        {"EditField0", "TextField", 120, 20, 240, 22, text.constData(), "", true, false},
        {"StaticText2", "Label", 20, 20, 100, 22, "Old address", "", true, true},
    };
    // Passing layoutDifference's text as the failure message names the field that did not match.
    for (const LayoutRow& row : rows)
        QVERIFY2(layoutDifference(dialog, row).isEmpty(), qPrintable(layoutDifference(dialog, row)));
    QStringList order;
    for (const QObject* control : dialog.controls())
        order << control->objectName();
    // Timer1 has no layout row because it is not drawn, but it still takes its place in the
    // creation order.
    QCOMPARE(order, QStringList({"EditField1", "StaticText1", "CancelButton1", "OkayButton1", "NumField1",
                                 "Timer1", "Canvas1", "EditField0", "StaticText2"}));
}

void TestEditAddressDialog::opensPresetWithEditDisabled()
{
    class WindowP2b& dialog = open(2);
    // The field is read only once the dialog shows, waiting up to Patience for it.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), Patience);
    QCOMPARE(dialog.EditField1->text(), Recipients.at(2));
    // The preset is the old address itself, which is no change.
    dialog.Timer1_Action();
    QVERIFY(!dialog.OkayButton1->isEnabled());
}

void TestEditAddressDialog::validation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("editEnabled");
    QTest::newRow("nine characters") << "abc@de.fg" << true;
    QTest::newRow("eight characters") << "ab@de.fg" << false;
    QTest::newRow("dot only before the at sign") << "a.bcd@efg" << true;
    QTest::newRow("no dot") << "abcdefg@hijk" << false;
    QTest::newRow("no at sign") << "abcdef.ghij" << false;
    QTest::newRow("the old address") << "second@example.com" << false;
    QTest::newRow("the old address in other case") << "SECOND@example.com" << false;
    QTest::newRow("another row") << "third@example.com" << false;
    QTest::newRow("another row in other case") << "Third@Example.com" << false;
    QTest::newRow("leading spaces count") << " ab@de.fg" << true;
    QTest::newRow("trailing space makes it new") << "second@example.com " << true;
}

void TestEditAddressDialog::validation()
{
    QFETCH(QString, text);
    QFETCH(bool, editEnabled);
    class WindowP2b& dialog = open(1);
    dialog.EditField1->setText(text);
    dialog.Timer1_Action();
    QCOMPARE(dialog.OkayButton1->isEnabled(), editEnabled);
}

// Editing a sender writes only the address cell of the selected row, keeping the spaces as typed.
// The name, the sender string, row 0 and the recipient list stay as they were.
void TestEditAddressDialog::writesColumnZeroOfItsRowOnly()
{
    class WindowP& prefs = WindowP();
    prefs.EmailListbox1->setListIndex(1);
    prefs.EditButtonE1_Action();
    class WindowP2a& dialog = WindowP2a();
    dialog.EditField1->setText(QStringLiteral(" robert@example.org "));
    dialog.Timer1_Action();
    dialog.OkayButton1->push();
    // The push both writes the row and closes the sender dialog.
    QVERIFY(!ImplicitInstance<class WindowP2a>::existing());
    QCOMPARE(prefs.EmailListbox1->cell(1, 0), QStringLiteral(" robert@example.org "));
    QCOMPARE(prefs.EmailListbox1->cell(1, 1), Senders.at(1).at(1));
    QCOMPARE(prefs.EmailListbox1->cell(1, 2), Senders.at(1).at(2));
    QCOMPARE(prefs.EmailListbox1->cell(0, 0), Senders.at(0).at(0));
    QCOMPARE(listColumn(prefs.EmailListbox2), Recipients);
}

// Return does nothing while Edit is off. Escape closes the dialog without writing, even after the
// text changed, so reopening shows the original address. Return after an enabling tick writes and
// closes.
void TestEditAddressDialog::keys()
{
    class WindowP2b& dialog = open(0);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), Patience);
    // Return does nothing while Edit is disabled; Escape cancels.
    dialog.Timer1_Action();
    QTest::keyClick(dialog.EditField1, Qt::Key_Return);
    QVERIFY(isOpen());
    dialog.EditField1->setText(QStringLiteral("changed@example.com"));
    QTest::keyClick(dialog.EditField1, Qt::Key_Escape);
    QVERIFY(!isOpen());
    QCOMPARE(listColumn(WindowP().EmailListbox2), Recipients);

    class WindowP2b& again = open(0);
    QTRY_VERIFY_WITH_TIMEOUT(again.isVisible(), Patience);
    QCOMPARE(again.EditField1->text(), Recipients.at(0));
    again.EditField1->setText(QStringLiteral("changed@example.com"));
    again.Timer1_Action();
    QTest::keyClick(again.EditField1, Qt::Key_Return);
    QVERIFY(!isOpen());
    QCOMPARE(WindowP().EmailListbox2->cell(0, 0), QStringLiteral("changed@example.com"));
}

// Edit was enabled on the last tick, but a push checks the text again. Row 2's address, typed
// after that tick, keeps the dialog open and the list unchanged.
void TestEditAddressDialog::confirmChecksTheTextAgain()
{
    class WindowP2b& dialog = open(0);
    dialog.EditField1->setText(QStringLiteral("fresh@example.com"));
    dialog.Timer1_Action();
    QVERIFY(dialog.OkayButton1->isEnabled());
    // Between two ticks the text turned into another row's address.
    dialog.EditField1->setText(Recipients.at(2));
    dialog.OkayButton1->push();
    QVERIFY(isOpen());
    QCOMPARE(listColumn(WindowP().EmailListbox2), Recipients);
}

void TestEditAddressDialog::writesOnlyARowStillHoldingTheOldAddress_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("cleared") << "clear" << QStringList();
    QTest::newRow("row above removed") << "remove" << QStringList({Recipients.at(1), Recipients.at(2)});
    QTest::newRow("restored in place")
        << "restore" << QStringList({Recipients.at(0), "new@example.com", Recipients.at(2)});
}

void TestEditAddressDialog::writesOnlyARowStillHoldingTheOldAddress()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);
    class WindowP& prefs = WindowP();
    class WindowP2b& dialog = open(1);
    dialog.EditField1->setText(QStringLiteral("new@example.com"));
    // The tick enables Edit before the list changes, so the push below is not refused for being
    // unchecked.
    dialog.Timer1_Action();
    // While the dialog is open the user changes the list behind it.
    if (change == QLatin1String("clear")) {
        prefs.ClearButtonC1_Action();
    } else if (change == QLatin1String("remove")) {
        prefs.EmailListbox2->setListIndex(0);
        prefs.RemoveButtonC1_Action();
    } else {
        prefs.ClearButtonC1_Action();
        prefs.RestoreButtonC1_Action();
    }
    dialog.OkayButton1->push();
    // The dialog closes in every case, whether or not a row was written.
    QVERIFY(!isOpen());
    QCOMPARE(listColumn(prefs.EmailListbox2), after);
}

void TestEditAddressDialog::menusOffWhileFrontmost()
{
    class WindowP2b& dialog = open(0);
    dialog.updateMenus();
    // Each item name is passed as the failure message, so a failure shows which item was still
    // enabled.
    for (const char* name : {"HelpMenu", "HelpPrefs", "FileMenu", "FileNew", "FileQuit"})
        QVERIFY2(!dialog.menuItem(QLatin1String(name))->enabled(), name);
}

QTEST_MAIN(TestEditAddressDialog)
#include "TestEditAddressDialog.moc"
