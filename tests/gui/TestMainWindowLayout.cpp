/*
 * Checks the main window, Window1, against a fixed description: its size and frame buttons, each
 * control's place, kind, text and help, the order in which the controls are created, its timers
 * and check marks, hidden fields that keep their values, and what moves when its height changes.
 * init makes a fresh ProgramRun and each test starts it, so every test sees a newly built window.
 * rows feeds layoutDifference, which returns an empty string when a control matches its row and a
 * description of the mismatch otherwise. creationOrder lists the same controls plus four that have
 * no layout row.
 */
#include "app/Toolbar1.h"
#include "platform/core/Timer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/MenuItem.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/TextField.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "windows/main/Window1.h"

#include <QGroupBox>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

namespace {

// Every visible-kind control of the main window, as laid out (window coordinates).
const LayoutRow rows[] = {
    {"StaticText1", "Label", 5, 440, 100, 20, "Developer", "Click to go to software developer's website",
     true, true},
    {"PrefButton1", "PushButton", 5, -52, 76, 20, "Preferences", "", false, true},
    {"WindowFieldA", "TextField", -35, 275, 22, 22, "", "", false, true},
    {"Canvas1", "Canvas", 20, 20, 128, 128, "", "Drag and drop a document file (.txt, .rtf, .rtfd)", true,
     true},
    {"SourceFieldA1", "TextField", 260, 20, 440, 22, "", "", true, true},
    {"StaticTextA1", "Label", 180, 22, 80, 22, "Source:", "", true, true},
    {"ShowButtonA1", "PushButton", 536, 46, 76, 20, "Show", "Click to locate the selected source file", true,
     false},
    {"Listbox1a", "ListBox", 260, 145, 180, 200, "Recipient e-mail addresses", "", true, true},
    {"StaticTextA2", "Label", 180, 85, 80, 22, "Sender:", "", true, true},
    {"PopupMenuA1", "PopupMenu", 260, 86, 240, 20, "", "", true, true},
    {"Listbox0a", "ListBox", 760, 50, 100, 100, "", "", true, true},
    {"StaticTextA4", "Label", 180, 145, 80, 22, "Recipients:", "", true, true},
    {"Listbox1b", "ListBox", 520, 145, 180, 200, "Recipient e-mail addresses", "", true, true},
    {"AddButtonA1", "PushButton", 260, 355, 76, 20, "Add",
     "Click to add the selected e-mail address to the right", true, false},
    {"AddButtonA2", "PushButton", 348, 355, 76, 20, "Add all",
     "Click to add all e-mail addresses to the right", true, false},
    {"Canvas2", "Canvas", 450, 225, 60, 60, "", "", true, true},
    {"DelButtonA1", "PushButton", 520, 355, 76, 20, "Delete", "Click to delete the selected e-mail address",
     true, false},
    {"DelButtonA2", "PushButton", 608, 355, 76, 20, "Delete all", "Click to delete all e-mail addresses",
     true, false},
    {"NewButtonA1", "PushButton", 520, 385, 76, 20, "New", "Click to add a new e-mail address", true, true},
    {"GroupBox1", "QGroupBox", 20, 200, 150, 160, "Checklist", "", true, true},
    {"StaticText0a", "Label", 45, 260, 85, 20, "Source", "", true, true},
    {"StaticText0b", "Label", 45, 280, 85, 20, "Sender", "", true, true},
    {"StaticText0d", "Label", 45, 320, 85, 20, "Recipient", "", true, true},
    {"StaticText10a", "Label", 130, 260, 20, 20, "\u221A", "", false, true},
    {"StaticText10b", "Label", 130, 280, 20, 20, "\u221A", "", false, true},
    {"StaticText10d", "Label", 130, 320, 20, 20, "\u221A", "", false, true},
    {"StaticText10c", "Label", 130, 300, 20, 20, "\u221A", "", false, true},
    {"StaticText0c", "Label", 45, 300, 85, 20, "Subject", "", true, true},
    {"StaticText10e", "Label", 130, 240, 20, 20, "\u221A", "", false, true},
    {"StaticText0e", "Label", 45, 240, 85, 20, "Mail", "", true, true},
    {"SendButtonA1", "PushButton", 342, 420, 76, 20, "Send", "", true, false},
    {"StaticTextA3", "Label", 180, 115, 80, 22, "Subject:", "", true, true},
    {"SubFieldA1", "TextField", 260, 115, 440, 22, "", "", true, true},
    {"AddressFieldA1", "TextField", 372, 50, 80, 22, "", "", false, true},
    {"MailFieldA1", "TextField", 180, 240, 22, 22, "", "", false, true},
    {"ListboxA1", "ListBox", 20, 375, 150, 53, "", "Used to get Address/Full name with PopupMenuA1", false,
     true},
    {"AddressFieldA2", "TextField", 512, 85, 188, 22, "", "", true, true},
    {"LaunchButtonA1", "PushButton", 624, 46, 76, 20, "Launch", "Click to launch the selected source file",
     true, false},
    {"OpenButtonA1", "PushButton", 45, 155, 76, 20, "Open", "Click to select a source file", true, true},
    {"CheckBoxA1", "CheckBox", 260, 46, 70, 20, "Drop", "Click to drop the selected source file", true,
     false},
    {"TopField1", "TextField", -53, 250, 40, 22, "", "", false, true},
    {"LeftField1", "TextField", -53, 225, 40, 22, "", "", false, true},
};

// Forty-six names: the 42 controls of rows plus UpdateCheck, Toolbar1, Timer1 and Timer2, which
// have no layout row.
const char* const creationOrder[] = {
    "UpdateCheck",   "Toolbar1",       "StaticText1",   "PrefButton1",   "WindowFieldA",   "Canvas1",
    "SourceFieldA1", "StaticTextA1",   "ShowButtonA1",  "Timer1",        "Listbox1a",      "StaticTextA2",
    "PopupMenuA1",   "Listbox0a",      "StaticTextA4",  "Listbox1b",     "AddButtonA1",    "AddButtonA2",
    "Canvas2",       "DelButtonA1",    "DelButtonA2",   "NewButtonA1",   "GroupBox1",      "StaticText0a",
    "StaticText0b",  "StaticText0d",   "StaticText10a", "StaticText10b", "StaticText10d",  "StaticText10c",
    "StaticText0c",  "StaticText10e",  "StaticText0e",  "Timer2",        "SendButtonA1",   "StaticTextA3",
    "SubFieldA1",    "AddressFieldA1", "MailFieldA1",   "ListboxA1",     "AddressFieldA2", "LaunchButtonA1",
    "OpenButtonA1",  "CheckBoxA1",     "TopField1",     "LeftField1",
};

} // namespace

class TestMainWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { run = std::make_unique<ProgramRun>(); }
    void cleanup() { run.reset(); }
    void windowSettings();
    void displayFieldsAreReadOnlyOnWhite();
    void everyControlAsLaidOut();
    void controlsInCreationOrder();
    void nonVisualControlsAndMarks();
    void hiddenControlsKeepTheirValues();
    void resizingMovesTheBottomRowAndLengthensTheLists();

private:
    std::unique_ptr<ProgramRun> run;
};

void TestMainWindowLayout::windowSettings()
{
    run->start();
    class Window1& window = Window1();
    // Two calls to Window1() yield the same window, so later tests can call it again instead of
    // keeping a reference.
    QCOMPARE(&Window1(), &window);
    QCOMPARE(window.title(), QStringLiteral("Vellodrin"));
    QCOMPARE(window.width(), 720);
    QCOMPARE(window.height(), 460);
    // The width is fixed at 720, while the height may grow from 460 up to 32000.
    QCOMPARE(window.content()->minimumSize(), QSize(720, 460));
    QCOMPARE(window.content()->maximumSize(), QSize(720, 32000));
    const Qt::WindowFlags flags = window.frame()->windowFlags();
    // The frame offers close and minimize buttons but no maximize button.
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Patience);
    // The toolbar spans the top edge once the window is open; it was laid out off the window.
    QVERIFY(window.Toolbar1->isShown());
    QCOMPARE(window.Toolbar1->left(), 0);
    QCOMPARE(window.Toolbar1->width(), 720);
}

void TestMainWindowLayout::displayFieldsAreReadOnlyOnWhite()
{
    run->start();
    class Window1& window = Window1();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Patience);
    // The test waits until the window is exposed, so grab() below paints real pixels instead of a
    // blank image.
    QVERIFY(QTest::qWaitForWindowExposed(window.frame(), Patience));
    for (TextField* field : {window.SourceFieldA1, window.AddressFieldA2}) {
        field->setText(QStringLiteral("/home/ann/Letter.rtf"));
        QVERIFY(field->isEnabled());
        QVERIFY(field->isReadOnly());
        const QImage look = field->grab().toImage();
        // The pixel sampled 4 in from the right edge at mid-height must be white, even though the
        // field is read-only.
        QCOMPARE(look.pixelColor(field->width() - 4, field->height() / 2), QColor(Qt::white));
        // The text can be selected and copied, not typed over.
        field->setFocus();
        // The typed "x" is ignored, so select-all afterwards selects exactly the original path.
        QTest::keyClicks(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("/home/ann/Letter.rtf"));
        // The menus are refreshed before reading them: with read-only text selected, Copy is on
        // while Cut and Paste are off.
        window.updateMenus();
        QVERIFY(window.menuItem(QStringLiteral("EditCopy"))->enabled());
        QVERIFY(!window.menuItem(QStringLiteral("EditCut"))->enabled());
        QVERIFY(!window.menuItem(QStringLiteral("EditPaste"))->enabled());
    }
}

void TestMainWindowLayout::everyControlAsLaidOut()
{
    run->start();
    for (const LayoutRow& row : rows) {
        const QString difference = layoutDifference(Window1(), row);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QCOMPARE(Window1().StaticText1->font().pixelSize(), 11);
    // The check marks are green: 0x80 in the green channel only.
    QCOMPARE(Window1().StaticText10a->textColor(), QColor(0x00, 0x80, 0x00));
    QVERIFY(Window1().Canvas1->backdrop());
    // The arrow comes with the first tick of the button timer.
    QVERIFY(!Window1().Canvas2->backdrop());
    QVERIFY(Window1().Listbox0a->isHeaderHidden());
    QCOMPARE(Window1().ListboxA1->columnCount(), 3);
}

void TestMainWindowLayout::controlsInCreationOrder()
{
    run->start();
    const std::vector<QObject*>& controls = Window1().controls();
    // The count is checked first, so the loop below cannot index past the end of controls.
    QCOMPARE(int(controls.size()), 46);
    for (int i = 0; i < 46; ++i)
        QCOMPARE(controls[std::size_t(i)]->objectName(), QLatin1String(creationOrder[i]));
}

void TestMainWindowLayout::nonVisualControlsAndMarks()
{
    run->start();
    for (Timer* timer : {Window1().Timer1, Window1().Timer2}) {
        // Both timers are expected to share mode 2 and a period of 250 and to be running once the
        // program starts.
        QCOMPARE(timer->mode(), 2);
        QCOMPARE(timer->period(), 250);
        QVERIFY(timer->isRunning());
    }
    // The marks are children of GroupBox1, although rows gives their places in window coordinates.
    for (Label* mark : {Window1().StaticText10a, Window1().StaticText10b, Window1().StaticText10c,
                        Window1().StaticText10d, Window1().StaticText10e})
        QCOMPARE(mark->parentWidget(), static_cast<QWidget*>(Window1().GroupBox1));
}

void TestMainWindowLayout::hiddenControlsKeepTheirValues()
{
    run->start();
    class Window1& window = Window1();
    // These fields carry false as the first flag in rows, yet they store and return text like any
    // other field.
    for (TextField* field :
         {window.AddressFieldA1, window.MailFieldA1, window.TopField1, window.LeftField1}) {
        field->setText(QStringLiteral("kept"));
        QCOMPARE(field->text(), QStringLiteral("kept"));
    }
    window.Listbox0a->addRow(QStringLiteral("a"));
    // A single added row still accepts a value in column 2, even though the header of Listbox0a is
    // hidden.
    window.Listbox0a->setCell(0, 2, QStringLiteral("third"));
    QCOMPARE(window.Listbox0a->cell(0, 2), QStringLiteral("third"));
}

void TestMainWindowLayout::resizingMovesTheBottomRowAndLengthensTheLists()
{
    run->start();
    class Window1& window = Window1();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Patience);
    // Raising the height by 240, from 460 to 700, lengthens both lists from 200 to 440 and moves
    // the bottom controls down by 240: Send from 420 to 660, New from 385 to 625 and StaticText1
    // from 440 to 680. SourceFieldA1 stays at top 20.
    window.setHeight(700);
    QTRY_COMPARE_WITH_TIMEOUT(window.height(), 700, Patience);
    QCOMPARE(window.Listbox1a->height(), 440);
    QCOMPARE(window.Listbox1b->height(), 440);
    QCOMPARE(window.SendButtonA1->geometry().topLeft(), QPoint(342, 660));
    QCOMPARE(window.NewButtonA1->geometry().topLeft(), QPoint(520, 625));
    QCOMPARE(window.StaticText1->geometry().topLeft(), QPoint(5, 680));
    QCOMPARE(window.SourceFieldA1->geometry().topLeft(), QPoint(260, 20));
    // Going back to 460 restores the list height of 200 and Send's top of 420, so the change can
    // be undone.
    window.setHeight(460);
    QTRY_COMPARE_WITH_TIMEOUT(window.Listbox1a->height(), 200, Patience);
    QCOMPARE(window.SendButtonA1->geometry().topLeft(), QPoint(342, 420));
}

QTEST_MAIN(TestMainWindowLayout)
#include "TestMainWindowLayout.moc"
