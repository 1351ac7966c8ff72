/*
 * Builds the program's menu bar from tables: each menu is a title row and item rows of ItemSpec,
 * which buildMenu turns into MenuItems appended under the title. The constructor builds File,
 * Edit, Style and Help in that order, and MenuBar1() keeps the one bar, made on the first call.
 * DisableMainMenus turns off five of the bar's entries by Name in a given window.
 */
#include "app/MenuBar1.h"

#include "platform/widgets/Window.h"

namespace {

// One row of a menu table: the Name windows look the item up by, its kind, its text (UTF-8), its
// shortcut (Latin-1) and whether it enables itself.
struct ItemSpec {
    const char* name;
    MenuItem::Kind kind;
    const char* text;
    const char* shortcut;
    bool autoEnable;
};

constexpr auto Plain = MenuItem::Kind::Normal;
constexpr auto AppleMenu = MenuItem::Kind::ApplicationMenu;

// The title row's shortcut is ignored, since a title gets none. Each item goes in through
// bar.child(menu->name()), so a title's Name must not repeat one already in the bar, or the items
// land under the other menu.
void buildMenu(MenuBar& bar, const ItemSpec& title, std::initializer_list<ItemSpec> items)
{
    auto* menu = new MenuItem(title.kind);
    menu->setName(QString::fromLatin1(title.name));
    menu->setAutoEnable(title.autoEnable);
    menu->setText(QString::fromUtf8(title.text));
    menu->setKeyboardShortcut(QString());
    bar.append(menu);
    for (const ItemSpec& spec : items) {
        auto* item = new MenuItem(spec.kind);
        item->setName(QString::fromLatin1(spec.name));
        item->setAutoEnable(spec.autoEnable);
        item->setText(QString::fromUtf8(spec.text));
        // A separator gets no shortcut, whatever its row gives.
        if (!item->isSeparator())
            item->setKeyboardShortcut(QString::fromLatin1(spec.shortcut));
        bar.child(menu->name())->append(item);
    }
}

} // namespace

// Menus are appended in call order, so this order is the order they show in.
MenuBar1::MenuBar1()
{
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

void MenuBar1::Untitled1()
{
    buildMenu(*this, {"FileMenu", Plain, "&File", "", false},
              {
                  {"FileNew", Plain, "New", "Cmd+N", true},
                  {"FileOpen", Plain, "Open...", "Cmd+O", true},
                  {"FileClose", Plain, "Close", "Cmd+W", true},
                  {"UntitledSeparator0", Plain, "-", "", true},
                  {"FileSave", Plain, "Save", "Cmd+S", false},
                  {"FileSaveAs", Plain, "Save As...", "Cmd+Shift+S", true},
                  {"UntitledSeparator", Plain, "-", "", true},
                  {"FileQuit", MenuItem::Kind::Quit, "Quit", "Cmd+Q", true},
              });
}

void MenuBar1::Untitled2()
{
    buildMenu(*this, {"EditMenu", Plain, "&Edit", "", false},
              {
                  {"EditUndo", Plain, "Undo", "Cmd+Z", false},
                  {"EditRedo", Plain, "Redo", "Cmd+Shift+Z", false},
                  {"UntitledMenu0", Plain, "-", "", false},
                  {"EditCut", Plain, "Cut", "Cmd+X", false},
                  {"EditCopy", Plain, "Copy", "Cmd+C", false},
                  {"EditPaste", Plain, "Paste", "Cmd+V", false},
                  {"EditClear", Plain, "Clear", "", false},
                  {"EditSelectAll", Plain, "Select All", "Cmd+A", true},
              });
}

void MenuBar1::Untitled3()
{
    buildMenu(*this, {"StyleMenu", Plain, "Style", "", false},
              {
                  {"StyleBold", Plain, "Bold", "Cmd+B", true},
                  {"StyleItalic", Plain, "Italic", "Cmd+I", true},
              });
}

void MenuBar1::Untitled4()
{
    buildMenu(*this, {"HelpMenu", Plain, "Help", "", true},
              {
                  {"HelpAbout", AppleMenu, "About Vellodrin", "", true},
                  {"HelpCheckUpdate", AppleMenu, "Check Update", "", true},
                  {"HelpDownload", AppleMenu, "Download", "", true},
                  {"Separator1", AppleMenu, "-", "", true},
                  {"HelpPrefs", MenuItem::Kind::Preferences, "Preferences...", "Cmd+,", true},
                  {"HelpWeb", Plain, "Vellodrin's Website", "", true},
                  {"HelpGuide", Plain, "User's Guide", "", true},
                  {"HelpHistory", Plain, "Version History", "", true},
                  {"HelpMail", Plain, "Suggestions/Requests", "", true},
                  {"HelpSupport", Plain, "Support", "", true},
              });
}

class MenuBar1& MenuBar1()
{
    // Never deleted, so the bar lasts the whole run; the static makes it only once.
    static class MenuBar1* bar = new class MenuBar1();
    return *bar;
}

void DisableMainMenus(const Window& window)
{
    // Each Name is dereferenced without a check, so the window's bar must hold every one of these
    // items.
    for (const char* name : {"HelpMenu", "HelpPrefs", "FileMenu", "FileNew", "FileQuit"})
        window.menuItem(QLatin1String(name))->setEnabled(false);
}
