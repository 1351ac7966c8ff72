/*
 * Checks MenuBar1, one shared menu bar. It must be built once and hold four menus, each followed
 * by its items, 32 entries in all, matching the bar table in order. Each entry's name, parent,
 * text, shortcut, autoEnable and kind are checked. Windows given the bar must find every item by
 * name, and each window's menu bar must be made of the shared bar's own actions.
 */
#include "app/MenuBar1.h"
#include "platform/widgets/Window.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

namespace {

// One row per menu title or item; a title's menu is empty because its parent's name is empty.
struct Expected {
    const char* menu;
    const char* name;
    const char* text;
    const char* shortcut;
    bool autoEnable;
    MenuItem::Kind kind;
};

// N and A shorten the kinds in the table.
constexpr auto N = MenuItem::Kind::Normal;
constexpr auto A = MenuItem::Kind::ApplicationMenu;

// The whole bar in order: each menu title followed by its items.
const Expected bar[] = {
    {"", "FileMenu", "&File", "", false, N},
    {"FileMenu", "FileNew", "New", "Ctrl+N", true, N},
    {"FileMenu", "FileOpen", "Open...", "Ctrl+O", true, N},
    {"FileMenu", "FileClose", "Close", "Ctrl+W", true, N},
    {"FileMenu", "UntitledSeparator0", "-", "", true, N},
    {"FileMenu", "FileSave", "Save", "Ctrl+S", false, N},
    {"FileMenu", "FileSaveAs", "Save As...", "Ctrl+Shift+S", true, N},
    {"FileMenu", "UntitledSeparator", "-", "", true, N},
    {"FileMenu", "FileQuit", "Quit", "Ctrl+Q", true, MenuItem::Kind::Quit},
    {"", "EditMenu", "&Edit", "", false, N},
    {"EditMenu", "EditUndo", "Undo", "Ctrl+Z", false, N},
    {"EditMenu", "EditRedo", "Redo", "Ctrl+Shift+Z", false, N},
    {"EditMenu", "UntitledMenu0", "-", "", false, N},
    {"EditMenu", "EditCut", "Cut", "Ctrl+X", false, N},
    {"EditMenu", "EditCopy", "Copy", "Ctrl+C", false, N},
    {"EditMenu", "EditPaste", "Paste", "Ctrl+V", false, N},
    {"EditMenu", "EditClear", "Clear", "", false, N},
    {"EditMenu", "EditSelectAll", "Select All", "Ctrl+A", true, N},
    {"", "StyleMenu", "Style", "", false, N},
    {"StyleMenu", "StyleBold", "Bold", "Ctrl+B", true, N},
    {"StyleMenu", "StyleItalic", "Italic", "Ctrl+I", true, N},
    {"", "HelpMenu", "Help", "", true, N},
    {"HelpMenu", "HelpAbout", "About Vellodrin", "", true, A},
    {"HelpMenu", "HelpCheckUpdate", "Check Update", "", true, A},
    {"HelpMenu", "HelpDownload", "Download", "", true, A},
    {"HelpMenu", "Separator1", "-", "", true, A},
    {"HelpMenu", "HelpPrefs", "Preferences...", "Ctrl+,", true, MenuItem::Kind::Preferences},
    {"HelpMenu", "HelpWeb", "Vellodrin's Website", "", true, N},
    {"HelpMenu", "HelpGuide", "User's Guide", "", true, N},
    {"HelpMenu", "HelpHistory", "Version History", "", true, N},
    {"HelpMenu", "HelpMail", "Suggestions/Requests", "", true, N},
    {"HelpMenu", "HelpSupport", "Support", "", true, N},
};

} // namespace

class TestMenuBar : public QObject {
    Q_OBJECT
private slots:
    void isBuiltOnce();
    void holdsEveryItemInOrder();
    void everyNameIsFoundOnceFromAnyWindow();
    void windowShowsTheMenusInOrder();
};

void TestMenuBar::isBuiltOnce()
{
    // The same address on every call means there is one instance.
    QCOMPARE(&MenuBar1(), &MenuBar1());
    QCOMPARE(MenuBar1().count(), 4);
}

void TestMenuBar::holdsEveryItemInOrder()
{
    // The class keyword is needed because the function MenuBar1 hides the type of the same name.
    class MenuBar1& menuBar = MenuBar1();
    int index = 0;
    for (int m = 0; m < menuBar.count(); ++m) {
        MenuItem* menu = menuBar.item(m);
        // Each menu's own entry comes first, then its items, matching the table's title-then-items
        // order.
        QList<MenuItem*> items{menu};
        for (int i = 0; i < menu->count(); ++i)
            items << menu->item(i);
        for (MenuItem* item : items) {
            // Checked before indexing, so a bar with more entries than the table fails here
            // instead of reading past the table.
            QVERIFY(index < int(std::size(bar)));
            const Expected& e = bar[index++];
            QCOMPARE(item->name(), QLatin1String(e.name));
            QCOMPARE(item->parentItem()->name(), QLatin1String(e.menu));
            QCOMPARE(item->text(), QString::fromUtf8(e.text));
            // An item counts as a separator exactly when its text is "-".
            QCOMPARE(item->isSeparator(), qstrcmp(e.text, "-") == 0);
            // PortableText gives the same "Ctrl+N" form on every platform.
            QCOMPARE(item->action()->shortcut().toString(QKeySequence::PortableText),
                     QLatin1String(e.shortcut));
            QCOMPARE(item->autoEnable(), e.autoEnable);
            QCOMPARE(item->kind(), e.kind);
        }
    }
    // 32 is the table's length: 4 titles plus 8 File, 8 Edit, 2 Style and 10 Help items.
    QCOMPARE(index, 32);
}

void TestMenuBar::everyNameIsFoundOnceFromAnyWindow()
{
    Window first;
    Window second;
    first.setMenuBar(&MenuBar1());
    second.setMenuBar(&MenuBar1());
    for (const Expected& e : bar) {
        MenuItem* item = first.menuItem(QLatin1String(e.name));
        QVERIFY2(item, e.name);
        // Both windows return the very same item, so the lookup goes to the shared bar rather than
        // to a per-window copy.
        QCOMPARE(second.menuItem(QLatin1String(e.name)), item);
        QCOMPARE(item->name(), QLatin1String(e.name));
    }
    // A name that is not in the bar gives null.
    QVERIFY(!first.menuItem(QStringLiteral("UntitledMenu1")));
}

void TestMenuBar::windowShowsTheMenusInOrder()
{
    Window window;
    window.setMenuBar(&MenuBar1());
    // The window's own menu bar holds one action per menu, in the bar's order.
    const QList<QAction*> menus = window.frame()->menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("&File"));
    QCOMPARE(menus.at(3)->text(), QStringLiteral("Help"));
    // The items are the bar's own actions, so one enabled state serves every window.
    QCOMPARE(menus.at(0)->menu()->actions().at(1), MenuBar1().lookup(QStringLiteral("FileOpen"))->action());
}

QTEST_MAIN(TestMenuBar)
#include "TestMenuBar.moc"
