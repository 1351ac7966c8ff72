/*
 * Tests the main window's add-address dialog (Window1a) end to end. Each test starts a fresh
 * ProgramRun whose send list already holds one listed address, and opens the dialog through the
 * main window's new button. It types into the dialog's field and calls Timer1_Action by hand in
 * place of the timer. It then checks the picture on Canvas1, the Add button and the send list. Add
 * either appends a row or fills an empty last row, and closing the dialog by Add, Return, Escape
 * or Cancel leaves no existing instance.
 */
#include "app/NamedPictures.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/dialogs/Window1a.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QMainWindow>
#include <QTest>

class TestAddAddressDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Dropping the run after every test function means init builds a new program each time, so no
    // list rows or dialog state carry over.
    void cleanup() { run.reset(); }
    void validation_data();
    void validation();
    void placedBelowThePreferencesWindow();
    void addAppendsOrFillsTheLastRow();
    void keys();
    void addChecksTheTextAgain();
    void reopensEmpty();

private:
    class Window1a& open();
    std::unique_ptr<ProgramRun> run;
};

void TestAddAddressDialog::init()
{
    run = std::make_unique<ProgramRun>();
    // The settings have to be written before start() so that the program reads them when it
    // launches.
    run->writeSettings({"100", "200", "", "", "", "", "", "", ""});
    run->start();
    // This is the one row present before any dialog opens. The "listed" validation rows compare
    // against it, and the add tests expect new rows from index 1.
    Window1().Listbox1b->addRow(QStringLiteral("listed@example.com"));
}

class Window1a& TestAddAddressDialog::open()
{
    // The button action brings the dialog up, and Window1a() hands back that instance, which the
    // existing() checks later watch disappear.
    Window1().NewButtonA1_Action();
    return Window1a();
}

void TestAddAddressDialog::validation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("addEnabled");
    // The picture column names the expected backdrop: "Okay", "NotOkay", or empty for none.
    QTest::newRow("new address") << "a@b.c"
                                 << "Okay" << true;
    // This row expects the Okay picture while Add stays off, so the picture and the button are
    // judged separately.
    QTest::newRow("four characters") << "a@b."
                                     << "Okay" << false;
    QTest::newRow("no at sign") << "ab.cde"
                                << "" << false;
    QTest::newRow("no dot") << "ab@cde"
                            << "" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("listed") << "listed@example.com"
                            << "NotOkay" << false;
    // Matching against the list is expected to ignore case. A leading space, as in the next row,
    // makes the text count as a new address.
    QTest::newRow("listed in other case") << "LISTED@example.com"
                                          << "NotOkay" << false;
    QTest::newRow("spaces count") << " listed@example.com"
                                  << "Okay" << true;
}

void TestAddAddressDialog::validation()
{
    QFETCH(QString, text);
    QFETCH(QString, picture);
    QFETCH(bool, addEnabled);
    class Window1a& dialog = open();
    // Before the first tick, neither Add nor a picture shows.
    QVERIFY(!dialog.AddButton1->isEnabled());
    QVERIFY(!dialog.Canvas1->backdrop());
    dialog.EditField1->setText(text);
    // The tick is driven by hand, so the state checked below is settled at this call rather than
    // whenever the timer fires.
    dialog.Timer1_Action();
    const std::shared_ptr<Picture> expected = picture == QLatin1String("Okay")      ? Okay()
                                              : picture == QLatin1String("NotOkay") ? NotOkay()
                                                                                    : nullptr;
    QCOMPARE(dialog.Canvas1->backdrop(), expected);
    QCOMPARE(dialog.AddButton1->isEnabled(), addEnabled);
}

void TestAddAddressDialog::placedBelowThePreferencesWindow()
{
    WindowP().setLeft(100);
    WindowP().setTop(200);
    class Window1a& dialog = open();
    QCOMPARE(dialog.title(), QStringLiteral("Adding a new E-mail address..."));
    // With the preferences window at left 100, top 200, the dialog is expected 150 to the right
    // and 24 below, at 250, 224, with a fixed 380 by 120 size.
    QCOMPARE(dialog.left(), 250);
    QCOMPARE(dialog.top(), 224);
    QCOMPARE(dialog.width(), 380);
    QCOMPARE(dialog.height(), 120);
    QCOMPARE(dialog.frame()->windowModality(), Qt::ApplicationModal);
}

void TestAddAddressDialog::addAppendsOrFillsTheLastRow()
{
    ListBox* sendList = Window1().Listbox1b;
    class Window1a& dialog = open();
    dialog.EditField1->setText(QStringLiteral("new@example.com"));
    dialog.Timer1_Action();
    // The list started with one row, so this append gives two rows with the new address at index
    // 1, and the dialog closes.
    dialog.AddButton1->push();
    QCOMPARE(sendList->listCount(), 2);
    QCOMPARE(sendList->cell(1, 0), QStringLiteral("new@example.com"));
    QVERIFY(!ImplicitInstance<class Window1a>::existing());

    // With an empty last row, Add is expected to fill it rather than append. The count therefore
    // stays at 3 and row 2 holds the address. This path calls AddButton1_Action directly instead
    // of push().
    sendList->addRow(QString());
    class Window1a& second = open();
    second.EditField1->setText(QStringLiteral("fill@example.com"));
    second.Timer1_Action();
    second.AddButton1_Action();
    QCOMPARE(sendList->listCount(), 3);
    QCOMPARE(sendList->cell(2, 0), QStringLiteral("fill@example.com"));
}

void TestAddAddressDialog::keys()
{
    class Window1a& dialog = open();
    // Key clicks need the dialog on screen, so the test waits up to Patience for it to show.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), Patience);
    dialog.EditField1->setFocus();
    // Return does nothing while Add is disabled; Escape cancels.
    QTest::keyClick(dialog.EditField1, Qt::Key_Return);
    QVERIFY(ImplicitInstance<class Window1a>::existing());
    QTest::keyClicks(dialog.EditField1, QStringLiteral("key@example.com"));
    dialog.Timer1_Action();
    QTest::keyClick(dialog.EditField1, Qt::Key_Return);
    // Once a tick has enabled Add, Return adds the address and closes the dialog.
    QVERIFY(!ImplicitInstance<class Window1a>::existing());
    QCOMPARE(Window1().Listbox1b->cell(1, 0), QStringLiteral("key@example.com"));

    class Window1a& again = open();
    QTRY_VERIFY_WITH_TIMEOUT(again.isVisible(), Patience);
    // Escape closes without adding, so the count stays at the 2 left by the Return add above.
    QTest::keyClick(again.EditField1, Qt::Key_Escape);
    QVERIFY(!ImplicitInstance<class Window1a>::existing());
    QCOMPARE(Window1().Listbox1b->listCount(), 2);
}

void TestAddAddressDialog::addChecksTheTextAgain()
{
    class Window1a& dialog = open();
    dialog.EditField1->setText(QStringLiteral("fresh@example.com"));
    dialog.Timer1_Action();
    QVERIFY(dialog.AddButton1->isEnabled());
    // Between two ticks the text turned into a listed address.
    dialog.EditField1->setText(QStringLiteral("listed@example.com"));
    // No tick runs between the new text and the press, so Add is still enabled from the fresh
    // address. Add is expected to check the text itself, refuse, and leave the list at one row
    // with the dialog open.
    dialog.AddButton1->push();
    QCOMPARE(Window1().Listbox1b->listCount(), 1);
    QVERIFY(ImplicitInstance<class Window1a>::existing());
}

void TestAddAddressDialog::reopensEmpty()
{
    class Window1a& dialog = open();
    dialog.EditField1->setText(QStringLiteral("typed"));
    // Text is typed and then cancelled; the reopened dialog must not keep it.
    dialog.CancelButton1->push();
    class Window1a& again = open();
    QVERIFY(again.EditField1->text().isEmpty());
    QVERIFY(!again.AddButton1->isEnabled());
}

QTEST_MAIN(TestAddAddressDialog)
#include "TestAddAddressDialog.moc"
