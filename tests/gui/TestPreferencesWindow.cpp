/*
 * Checks one shared preferences window across the whole test case: how it is built, each control's
 * kind, geometry, text, tip and state, the styling of lists and labels, check boxes mirrored into
 * hidden flag fields and settings, the nine-line settings file, folder choosing and opening, menu
 * disabling and the refused close. initTestCase creates the environment and the App, with a
 * support folder and a settings file path inside it. init only hides an existing window, so
 * control values carry from test to test and each test sets what it reads.
 * builtHiddenOnceWithItsSettings is declared first and checks that no window exists yet. setStore
 * fills the settings the way the window leaves them before a save is tested.
 */
#include "tests/support/Patience.h"
#include "windows/preferences/WindowP.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "platform/core/Timer.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/MenuItem.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/Screen.h"
#include "platform/widgets/TabPanel.h"
#include "platform/widgets/TextArea.h"
#include "platform/widgets/TextField.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/StandIn.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

// The 1440 width and 875 height reappear as the upper bounds in the help tags of the position
// fields.
const QRect AvailableArea(0, 25, 1440, 875);

// Object names in the order controls() lists them; builtHiddenOnceWithItsSettings expects exactly
// this list.
const QStringList CreationOrder{
    "TabPanel1",      "OpenButton",      "StaticText2",   "CheckBoxA1",     "AddressField",
    "EditFieldA1",    "SystemText1",     "EditFieldA2",   "CheckBoxA2",     "RestoreButtonE1",
    "ClearButtonE1",  "AddButtonE2",     "EmailListbox1", "TimerE1",        "StaticTextE1",
    "TimerC1",        "RestoreButtonC1", "ClearButtonC1", "RemoveButtonC1", "EditButtonC1",
    "AddButtonC2",    "AddButtonC1",     "EmailListbox2", "StaticTextC1",   "EmailListbox0a",
    "EmailListbox0b", "RemoveButtonE1",  "CheckBoxA3",    "EditFieldA3",    "EditFieldA4",
    "CheckBoxA4",     "CheckBoxA5",      "EditFieldA5",   "EditFieldA5a",   "GroupBoxB1",
    "DefaultFieldA1", "StaticText7",     "OpenButtonA1",  "SetButtonA1",    "CloseButton1",
    "Timer2",         "Timer1",          "OkayField0",    "EmailButton1",   "AddressButton1",
    "AddButtonE1",    "EditButtonE1",    "TextAreaE1",    "TextAreaE2",     "GroupBox1",
    "StaticText3",    "ExFieldA1",       "StaticText4",   "ExFieldA2",      "DefaultButtonA1"};

// Joins the lines with \n and adds one more at the end. For example, {"a", ""} becomes "a\n\n", so
// an empty last setting still takes its own line.
QByteArray fileOf(const QStringList& lines)
{
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace

class TestPreferencesWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void builtHiddenOnceWithItsSettings();
    void layout_data();
    void layout();
    void listsAndLooks();
    void checkBoxesKeepTheirFlagFields_data();
    void checkBoxesKeepTheirFlagFields();
    void updateCheckBoxIgnoresClicks();
    void recordSettingsWritesNineLines_data();
    void recordSettingsWritesNineLines();
    void failedSaveKeepsOldFileAndTells();
    void setChoosesFolderOrKeepsOnCancel();
    void showAndOpenLaunchOnlyExistingFolders();
    void fileAndHelpMenusDisabledWhileFrontmost();
    void windowManagerCloseIsIgnored();

private:
    // Returns the shared window, which is built on the first call.
    class WindowP& window() { return WindowP(); }
    FolderItem settingsFile() const { return *App().dFdr2; }
    void setStore(const QStringList& texts);

    const StandIn<Screen::Area> m_screen{AvailableArea};
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<class App> m_app;
};

void TestPreferencesWindow::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    m_app = std::make_unique<class App>();
    // The support folder lives under the environment's data home and holds the settings file. The
    // failed-save test expects that file to be the only one there.
    const FolderItem support = FolderItem(m_env->dataHome()).child(QStringLiteral("Vellodrin"));
    QVERIFY(support.createAsFolder());
    m_app->dFdr = support;
    m_app->dFdr2 = support.child(QStringLiteral("Preferences.txt"));
    m_app->AppTitle = QStringLiteral("Vellodrin");
}

void TestPreferencesWindow::cleanupTestCase()
{
    // Releases the window before the App and the environment it was built against.
    ImplicitInstance<class WindowP>::release();
    m_app.reset();
    m_env.reset();
}

void TestPreferencesWindow::init()
{
    // Only hides the window, so the same instance and its control values carry over into the next
    // test.
    if (class WindowP* w = ImplicitInstance<class WindowP>::existing())
        w->hide();
}

// The settings as the windows leave them: texts as typed, and each flag "1" or "0" once set, or never
// set ("").
void TestPreferencesWindow::setStore(const QStringList& texts)
{
    Settings& settings = App().settings();
    // Starts from default settings, so flags given as "" stay unset instead of keeping values from
    // earlier tests.
    settings = Settings();
    settings.setLeft(texts.at(0));
    settings.setTop(texts.at(1));
    settings.setDefaultOpenFolder(texts.at(3));
    settings.setDefaultSubject(texts.at(8));
    const std::pair<int, void (Settings::*)(bool)> flags[] = {{2, &Settings::setUpdateCheck},
                                                              {4, &Settings::setRequireRestart},
                                                              {5, &Settings::setLaunchMail},
                                                              {6, &Settings::setChime},
                                                              {7, &Settings::setDefaultSubjectOn}};
    for (const auto& [line, set] : flags) {
        if (!texts.at(line).isEmpty())
            (settings.*set)(texts.at(line) == QLatin1String("1"));
    }
}

void TestPreferencesWindow::builtHiddenOnceWithItsSettings()
{
    QVERIFY(!ImplicitInstance<class WindowP>::existing());
    class WindowP& w = window();
    QCOMPARE(&window(), &w);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.frame()->isVisible());
    QCOMPARE(w.title(), QStringLiteral("Preferences"));
    // Equal minimum and maximum keep the content at 680 by 480.
    QCOMPARE(QSize(w.width(), w.height()), QSize(680, 480));
    QCOMPARE(w.content()->minimumSize(), QSize(680, 480));
    QCOMPARE(w.content()->maximumSize(), QSize(680, 480));
    QVERIFY(!(w.frame()->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(w.frame()->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.frame()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.menuBar(), &MenuBar1());
    QCOMPARE(w.TabPanel1->value(), 0);

    QStringList names;
    for (const QObject* control : w.controls())
        names << control->objectName();
    QCOMPARE(names, CreationOrder);
    // All four timers use mode 2 with a 250 ms period and are already running once the window is
    // built.
    for (const Timer* timer : {w.TimerE1, w.TimerC1, w.Timer2, w.Timer1}) {
        QCOMPARE(timer->mode(), 2);
        QCOMPARE(timer->period(), 250);
        QVERIFY(timer->isRunning());
    }
}

// One row per control. The data tag is the object name that layout() uses to look the control up.
void TestPreferencesWindow::layout_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("helpTag");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("enabled");

    const QString title = App().AppTitle;
    const QString support = App().dFdr->absolutePath();
    const QString restore = QStringLiteral("Click to restore e-mail addresses from the last change");
    const QString clear = QStringLiteral("Click to clear the list");
    const QString remove = QStringLiteral("Click to remove the selected e-mail address");
    const QString edit = QStringLiteral("Click to edit the selected e-mail address");
    const QString addNew = QStringLiteral("Click to add a new e-mail address to the list");
    // An empty tip, for controls that have no help tag.
    const QString on = QString();
    // Rows default to shown and enabled. hidden means explicitly hidden, not merely inside a
    // hidden parent.
    auto row = [](const char* name, const char* kind, QRect geometry, const QString& text,
                  const QString& helpTag, bool hidden = false, bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(kind) << geometry << text << helpTag << hidden << enabled;
    };
    // Texts are compared as shownText returns them: tab labels separated by \r, list column
    // headings by \t.
    row("TabPanel1", "TabPanel", {40, 30, 600, 370}, "Settings1\rSettings2\rE-mail 1\rE-mail 2\rSystem files",
        on);
    row("OpenButton", "PushButton", {70, 115, 76, 20}, "Open", "Click to open the system folder");
    row("StaticText2", "Label", {70, 365, 540, 20}, "Some changes may take effect after a restart", on);
    row("CheckBoxA1", "CheckBox", {70, 90, 180, 22}, "Run update notification",
        "Check this box if you want to run the update notification function automatically when " + title +
            " starts up",
        false, false);
    // Shows the support folder's path as both text and tip, and is disabled.
    row("AddressField", "TextField", {185, 85, 415, 22}, support, support, false, false);
    // The EditFieldA1 to EditFieldA5 flag fields are all hidden.
    row("EditFieldA1", "TextField", {268, 90, 30, 22}, "", on, true);
    row("SystemText1", "Label", {70, 85, 115, 22}, "Application folder:", on);
    row("EditFieldA2", "TextField", {268, 115, 30, 22}, "", on, true);
    row("CheckBoxA2", "CheckBox", {70, 115, 180, 22}, "Require restart",
        "If enabled, closing Preferences will automatically relaunch " + title +
            " to make sure that all new settings will reflected");
    row("RestoreButtonE1", "PushButton", {530, 290, 80, 20}, "Restore", restore);
    row("ClearButtonE1", "PushButton", {530, 170, 80, 20}, "Clear", clear);
    row("AddButtonE2", "PushButton", {530, 110, 80, 20}, "Add Mail",
        "Click to extract sender e-mail addresses from Mail (Clicking on this button will launch Mail.)");
    row("EmailListbox1", "ListBox", {70, 110, 440, 260}, "E-mail addresses\tFull names", on);
    row("StaticTextE1", "Label", {70, 80, 540, 20}, "Sender's addresses", on);
    row("RestoreButtonC1", "PushButton", {530, 290, 80, 20}, "Restore", restore);
    row("ClearButtonC1", "PushButton", {530, 230, 80, 20}, "Clear", clear);
    row("RemoveButtonC1", "PushButton", {530, 200, 80, 20}, "Remove", remove, false, false);
    row("EditButtonC1", "PushButton", {530, 170, 80, 20}, "Edit", edit, false, false);
    row("AddButtonC2", "PushButton", {530, 140, 80, 20}, "Add Book",
        "Click to extract e-mail addresses from AddressBook (Clicking on this button will launch "
        "AddressBook.)");
    row("AddButtonC1", "PushButton", {530, 110, 80, 20}, "Add New", addNew);
    row("EmailListbox2", "ListBox", {70, 110, 440, 260}, "Recipient e-mail addresses", on);
    row("StaticTextC1", "Label", {70, 80, 540, 20}, "Recipient addresses", on);
    // Both snapshot lists share one spot and are hidden.
    row("EmailListbox0a", "ListBox", {510, 70, 100, 30}, "", on, true);
    row("EmailListbox0b", "ListBox", {510, 70, 100, 30}, "", on, true);
    row("RemoveButtonE1", "PushButton", {530, 140, 80, 20}, "Remove", remove, false, false);
    row("CheckBoxA3", "CheckBox", {70, 140, 180, 22}, "Launch Mail",
        "If enabled, " + title + " will launch Mail when the user imports a text file");
    row("EditFieldA3", "TextField", {268, 140, 30, 22}, "", on, true);
    row("EditFieldA4", "TextField", {268, 165, 30, 22}, "", on, true);
    row("CheckBoxA4", "CheckBox", {70, 165, 180, 22}, "Sound a chime",
        "With this option enabled, " + title + " will sound a chime after all messages are sent out");
    row("CheckBoxA5", "CheckBox", {70, 190, 180, 22}, "Default subject",
        "Enable this option to make your default subject effective");
    row("EditFieldA5", "TextField", {268, 190, 30, 22}, "", on, true);
    row("EditFieldA5a", "TextField", {90, 220, 315, 22}, "", on);
    row("GroupBoxB1", "QGroupBox", {72, 90, 350, 115}, "Default open folder", on);
    row("DefaultFieldA1", "TextField", {145, 130, 257, 22}, "", on, false, false);
    row("StaticText7", "Label", {90, 130, 50, 22}, "Path:", on);
    row("OpenButtonA1", "PushButton", {235, 160, 76, 20}, "Show",
        "Click to open the specified default folder (volume)");
    row("SetButtonA1", "PushButton", {145, 160, 76, 20}, "Set", "Click to set a default open folder");
    row("CloseButton1", "PushButton", {302, 430, 76, 20}, "Close", on);
    row("OkayField0", "TextField", {40, 430, 20, 22}, "", "For CloseButton1", true);
    // A negative y places these buttons above the content area.
    row("EmailButton1", "PushButton", {6, -52, 76, 20}, "Email Addr", on, true);
    row("AddressButton1", "PushButton", {94, -52, 76, 20}, "ADRBook", on);
    // Controls at x 710 and beyond lie outside the 680-pixel-wide content. Those inside GroupBox1
    // are listed as not hidden because only the group box itself is hidden.
    row("AddButtonE1", "PushButton", {710, 110, 80, 20}, "Add New", addNew, true, false);
    row("EditButtonE1", "PushButton", {710, 142, 80, 20}, "Edit", edit, true, false);
    row("TextAreaE1", "TextArea", {560, 493, 120, 40}, "", on, true);
    row("TextAreaE2", "TextArea", {560, 540, 120, 40}, "", on, true);
    row("GroupBox1", "QGroupBox", {710, 190, 145, 130}, "Window position",
        "Control the position of each window.  If you set each of the horizontal and vertical positions to "
        "0, "
        "then the application window will open at the top left corner of the desktop.  Other windows will "
        "follow accordingly.",
        true);
    row("StaticText3", "Label", {740, 225, 20, 20}, "H:", on);
    row("ExFieldA1", "TextField", {770, 225, 50, 22}, "",
        "The horizontal location must be at least 0 pixels with no more than 1440");
    row("StaticText4", "Label", {740, 250, 20, 20}, "V:", on);
    row("ExFieldA2", "TextField", {770, 250, 50, 22}, "",
        "The vertical location must be at least 99 pixels with no more than 875");
    row("DefaultButtonA1", "PushButton", {749, 282, 76, 20}, "Default",
        "Default values and 480 pixels and 360 pixels");
}

void TestPreferencesWindow::layout()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, helpTag);
    QFETCH(bool, hidden);
    QFETCH(bool, enabled);

    class WindowP& w = window();
    // The current data tag is the control's object name.
    auto* widget = qobject_cast<QWidget*>(w.control(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    // The position is mapped to the content widget, so controls nested in tab pages or group boxes
    // compare in window coordinates.
    QCOMPARE(QRect(widget->mapTo(w.content(), QPoint()), widget->size()), geometry);
    QCOMPARE(shownText(widget), text);
    QCOMPARE(widget->toolTip(), helpTag);
    QCOMPARE(widget->isHidden(), hidden);
    QCOMPARE(widget->isEnabled(), enabled);
}

void TestPreferencesWindow::listsAndLooks()
{
    class WindowP& w = window();
    QCOMPARE(w.EmailListbox1->columnCount(), 2);
    // The second column of the sender list is 220 pixels wide.
    QCOMPARE(w.EmailListbox1->header()->sectionSize(1), 220);
    QVERIFY(w.EmailListbox1->dragReorder());
    QCOMPARE(w.EmailListbox2->columnCount(), 1);
    QVERIFY(w.EmailListbox2->dragReorder());
    QCOMPARE(w.EmailListbox0a->columnCount(), 3);
    QCOMPARE(w.EmailListbox0b->columnCount(), 1);
    // Both snapshot lists have no header, no drag reorder and no vertical scroll bar. 0a has three
    // columns like EmailListbox1, and 0b has one like EmailListbox2.
    for (const ListBox* snapshot : {w.EmailListbox0a, w.EmailListbox0b}) {
        QVERIFY(snapshot->isHeaderHidden());
        QVERIFY(!snapshot->dragReorder());
        QCOMPARE(snapshot->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    QCOMPARE(w.StaticText2->textColor(), QColor(0x00, 0x80, 0x00));
    QCOMPARE(w.StaticTextE1->textColor(), QColor(0x00, 0x00, 0xFF));
    QCOMPARE(w.StaticTextC1->textColor(), QColor(0x00, 0x00, 0xFF));
    for (const Label* heading : {w.StaticText2, w.StaticTextE1, w.StaticTextC1})
        QCOMPARE(heading->alignment(), Qt::AlignCenter);
    QCOMPARE(w.ExFieldA1->alignment(), Qt::AlignCenter);
    QCOMPARE(w.ExFieldA2->alignment(), Qt::AlignCenter);

    // Only the fields the user types into are reached with the Tab key.
    QStringList tabStops;
    for (const QObject* control : w.controls()) {
        const auto* widget = qobject_cast<const QWidget*>(control);
        // A widget counts only when its focus policy includes tab focus. The tab bar is not among
        // controls(), so it is checked on its own below.
        if (widget && widget->focusPolicy() & Qt::TabFocus)
            tabStops << widget->objectName();
    }
    QCOMPARE(tabStops, QStringList({"EditFieldA5a", "ExFieldA1", "ExFieldA2"}));
    QVERIFY(!(w.TabPanel1->tabBar()->focusPolicy() & Qt::TabFocus));
}

void TestPreferencesWindow::checkBoxesKeepTheirFlagFields_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("byClick");
    // Each box paired with the hidden field that mirrors it.
    const char* pairs[][2] = {{"CheckBoxA1", "EditFieldA1"},
                              {"CheckBoxA2", "EditFieldA2"},
                              {"CheckBoxA3", "EditFieldA3"},
                              {"CheckBoxA4", "EditFieldA4"},
                              {"CheckBoxA5", "EditFieldA5"}};
    for (const auto& [box, flag] : pairs) {
        // Every box gets a row named like "CheckBoxA2 by code"; CheckBoxA1 gets no click row.
        QTest::addRow("%s by code", box) << QString::fromLatin1(box) << QString::fromLatin1(flag) << false;
        // The user cannot change the update check.
        if (QLatin1String(box) != QLatin1String("CheckBoxA1"))
            QTest::addRow("%s by click", box)
                << QString::fromLatin1(box) << QString::fromLatin1(flag) << true;
    }
}

void TestPreferencesWindow::checkBoxesKeepTheirFlagFields()
{
    QFETCH(QString, box);
    QFETCH(QString, flag);
    QFETCH(bool, byClick);

    class WindowP& w = window();
    auto* checkBox = qobject_cast<CheckBox*>(w.control(box));
    auto* flagField = qobject_cast<TextField*>(w.control(flag));
    QVERIFY(checkBox && flagField);
    // The setting, as the rest of the program reads it.
    const Settings& settings = App().settings();
    // Maps each box to the getter of the setting it drives. All five boxes are present, so value()
    // never yields an empty function here.
    const QMap<QString, std::function<bool()>> settingOf{
        {"CheckBoxA1", [&settings] { return settings.updateCheck(); }},
        {"CheckBoxA2", [&settings] { return settings.requireRestart(); }},
        {"CheckBoxA3", [&settings] { return settings.launchMail(); }},
        {"CheckBoxA4", [&settings] { return settings.chime(); }},
        {"CheckBoxA5", [&settings] { return settings.defaultSubjectOn(); }}};
    const std::function<bool()> setting = settingOf.value(box);
    // Box and field are reset first and the setting must read false, so a true read later comes
    // from this test.
    checkBox->setValue(false);
    flagField->clear();
    QVERIFY(!setting());
    // Clicks need the window shown with tab 0 current, where the boxes are.
    w.show();
    w.TabPanel1->setValue(0);
    QVERIFY(QTest::qWaitForWindowExposed(w.frame(), Patience));

    // Starting from off, each click flips the box, so two clicks give true and then false, in the
    // same order as on.
    for (const bool on : {true, false}) {
        if (byClick)
            QTest::mouseClick(checkBox, Qt::LeftButton, {}, QPoint(8, checkBox->height() / 2));
        else
            checkBox->setValue(on);
        QCOMPARE(checkBox->value(), on);
        // Once the box is set, the field holds "1" or "0".
        QCOMPARE(flagField->text(), on ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(setting(), on);
    }
}

void TestPreferencesWindow::updateCheckBoxIgnoresClicks()
{
    class WindowP& w = window();
    w.CheckBoxA1->setValue(false);
    w.EditFieldA1->clear();
    w.show();
    w.TabPanel1->setValue(0);
    QVERIFY(QTest::qWaitForWindowExposed(w.frame(), Patience));
    // Unlike the other boxes, CheckBoxA1 stays off after a click, and its flag field stays empty
    // rather than becoming "0".
    QTest::mouseClick(w.CheckBoxA1, Qt::LeftButton, {}, QPoint(8, w.CheckBoxA1->height() / 2));
    QVERIFY(!w.CheckBoxA1->value());
    QCOMPARE(w.EditFieldA1->text(), QString());
}

void TestPreferencesWindow::recordSettingsWritesNineLines_data()
{
    QTest::addColumn<QStringList>("store");
    QTest::addColumn<QStringList>("lines");

    // Plain values are written back unchanged, including non-ASCII text, spaces and quotes.
    QTest::newRow("values in the file's order")
        << QStringList{"100", "200", "1", "/home/ü ser/Desk top", "0", "1", "0", "1", "Grüße, \"subject\""}
        << QStringList{"100", "200", "1", "/home/ü ser/Desk top", "0", "1", "0", "1", "Grüße, \"subject\""};
    // Surrounding whitespace is trimmed, an all-space subject becomes empty, and unset flags write
    // empty lines.
    QTest::newRow("trimmed, untouched flags empty")
        << QStringList{" 100", "200 ", "", "\t/tmp ", "", "", "", "", "   "}
        << QStringList{"100", "200", "", "/tmp", "", "", "", "", ""};
    // Inside a value each \r and each \n becomes a space, so "Line one\r\nLine two\rthree" has two
    // spaces after "one". The trailing \n after "100" disappears instead.
    QTest::newRow("line breaks become spaces")
        << QStringList{"100\n",
                       "200",
                       "1",
                       "/tmp/odd\nname",
                       "0",
                       "0",
                       "0",
                       "1",
                       "Line one\r\nLine two\rthree"}
        << QStringList{"100", "200", "1", "/tmp/odd name", "0", "0", "0", "1", "Line one  Line two three"};
}

void TestPreferencesWindow::recordSettingsWritesNineLines()
{
    QFETCH(QStringList, store);
    QFETCH(QStringList, lines);

    // A longer file from an older run is replaced whole.
    TestFiles::write(settingsFile(), QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n"));
    setStore(store);
    FakeDialogs dialogs;
    window().RecordSettings();
    // A successful save shows no message.
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(TestFiles::contents(settingsFile()), fileOf(lines));
}

void TestPreferencesWindow::failedSaveKeepsOldFileAndTells()
{
    // A 25-byte file, written before the 16-byte limit takes effect.
    const QByteArray old("100\n200\n1\n/home\n0\n0\n1\n0\n\n");
    TestFiles::write(settingsFile(), old);
    // The 200-character folder path makes the new content far larger than the limit.
    setStore({"100", "200", "1", QString(200, QLatin1Char('x')), "0", "0", "1", "0", "subject"});
    FakeDialogs dialogs;
    {
        // The limit holds only inside this block, so the checks below read files normally.
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        window().RecordSettings();
    }
    // One message names the file and gives the system text for EFBIG.
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("The settings could not be saved to \"%1\": %2")
                             .arg(settingsFile().absolutePath(), qt_error_string(EFBIG))});
    // The old file is unchanged and no other file is left beside it in the support folder.
    QCOMPARE(TestFiles::contents(settingsFile()), old);
    QCOMPARE(QDir(App().dFdr->absolutePath()).entryList(QDir::Files), QStringList{"Preferences.txt"});
}

void TestPreferencesWindow::setChoosesFolderOrKeepsOnCancel()
{
    class WindowP& w = window();
    QTemporaryDir dir;
    const FolderItem chosen = FolderItem(dir.path()).child(QStringLiteral("Chosen"));
    QVERIFY(chosen.createAsFolder());
    const QString desktop = SpecialFolder::desktop().absolutePath();
    // Field and tip start empty, so the first dialog opens on the Desktop.
    w.DefaultFieldA1->clear();
    w.DefaultFieldA1->setHelpTag(QString());

    FakeDialogs dialogs;
    // Queued answers: the first request gets the folder and the second a cancel.
    dialogs.setNextAnswer(chosen);
    dialogs.setNextAnswerCancel();
    w.SetButtonA1->push();
    // Choosing a folder updates the field, its tip and the setting together.
    QCOMPARE(w.DefaultFieldA1->text(), chosen.absolutePath());
    QCOMPARE(w.DefaultFieldA1->helpTag(), chosen.absolutePath());
    QCOMPARE(App().settings().defaultOpenFolder(), chosen.absolutePath());

    // Cancelling keeps the field and its tip as they were.
    w.SetButtonA1->push();
    QCOMPARE(w.DefaultFieldA1->text(), chosen.absolutePath());
    QCOMPARE(w.DefaultFieldA1->helpTag(), chosen.absolutePath());

    // A folder deleted since it was chosen stays in the field, but the dialog starts on the Desktop.
    QVERIFY(QDir(chosen.absolutePath()).removeRecursively());
    w.SetButtonA1->push();
    QCOMPARE(w.DefaultFieldA1->text(), chosen.absolutePath());

    const QList<FakeDialogs::Request> requests = dialogs.requests();
    QCOMPARE(requests.size(), 3);
    // Start folders: the Desktop while the field was empty, the chosen folder while it existed,
    // and the Desktop again after it was deleted.
    const QStringList starts{desktop, chosen.absolutePath(), desktop};
    for (int i = 0; i < requests.size(); ++i) {
        const FakeDialogs::Request& request = requests.at(i);
        QCOMPARE(request.kind, FakeDialogs::Request::Kind::SelectFolder);
        QCOMPARE(request.initialFolder, starts.at(i));
        QCOMPARE(request.actionButtonText, QStringLiteral("Select"));
        QCOMPARE(request.title, QStringLiteral("Seleting a default open folder..."));
        QCOMPARE(request.prompt,
                 QStringLiteral("The open-file window will automatically point to this folder (volume)"));
    }
}

void TestPreferencesWindow::showAndOpenLaunchOnlyExistingFolders()
{
    class WindowP& w = window();
    QTemporaryDir dir;
    FakeDesktop desktop;

    // A missing path launches nothing; the existing folder is launched.
    w.DefaultFieldA1->setText(dir.path() + QStringLiteral("/missing"));
    w.OpenButtonA1->push();
    w.DefaultFieldA1->setText(dir.path());
    w.OpenButtonA1->push();
    // OpenButton launches the support folder shown in AddressField. Once that field is cleared,
    // neither OpenButton nor Event_Open adds a launch.
    w.OpenButton->push();
    w.AddressField->clear();
    w.OpenButton->push();
    w.Event_Open();

    // Only the two existing folders, in the order they were pushed.
    QCOMPARE(desktop.launched(), QStringList({dir.path(), App().dFdr->absolutePath()}));
}

void TestPreferencesWindow::fileAndHelpMenusDisabledWhileFrontmost()
{
    class WindowP& w = window();
    // Five File and Help items, enabled first so the test can see them turn off.
    const QStringList names{"HelpMenu", "HelpPrefs", "FileMenu", "FileNew", "FileQuit"};
    for (const QString& name : names)
        w.menuItem(name)->setEnabled(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(w.frame(), Patience));
    QCOMPARE(Window::frontmost(), &w);
    // What the framework does before it opens a menu of the frontmost window.
    QMenu* editMenu = w.frame()->menuBar()->actions().at(1)->menu();
    QVERIFY(editMenu);
    emit editMenu->aboutToShow();
    for (const QString& name : names)
        QVERIFY2(!w.menuItem(name)->enabled(), qPrintable(name));
}

void TestPreferencesWindow::windowManagerCloseIsIgnored()
{
    class WindowP& w = window();
    w.EditFieldA5a->setText(QStringLiteral("kept"));
    // While the position check fails, Close is off and so is the window manager's close.
    w.ExFieldA1->clear();
    w.Timer2_Action();
    w.Timer1_Action();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frame(), Patience));
    // close() returns false, so the close is refused.
    QVERIFY(!w.frame()->close());
    // Pending events are processed before the checks. The same instance, still holding its field
    // text, shows that the window was neither deleted nor rebuilt.
    QCoreApplication::processEvents();
    QCOMPARE(ImplicitInstance<class WindowP>::existing(), &w);
    QCOMPARE(&window(), &w);
    QCOMPARE(w.EditFieldA5a->text(), QStringLiteral("kept"));
}

QTEST_MAIN(TestPreferencesWindow)
#include "TestPreferencesWindow.moc"
