/*
 * Routes a chosen menu item to the first handler that takes it: the window's handler bound to the
 * item's name, then an application handler from a map that lives for the whole program, then the
 * standard Edit actions on the focused text field, and last Quit. Handlers are found by name, so
 * same-named items in different menu bars share them. enableEditItems reads the same focused field
 * that runEditItem acts on.
 */
#include "platform/widgets/MenuDispatcher.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/MenuItem.h"
#include "platform/widgets/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <map>

namespace {

std::map<QString, std::function<bool()>>& applicationHandlers()
{
    static std::map<QString, std::function<bool()>> handlers;
    return handlers;
}

QLineEdit* focusedTextField()
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A disabled field takes no Edit commands, so it counts as no field.
    return field && field->isEnabled() ? field : nullptr;
}

// The standard Edit items work on the focused text field, as users expect of any text field.
bool runEditItem(const QString& name)
{
    QLineEdit* field = focusedTextField();
    if (!field)
        return false;
    if (name == QLatin1String("EditUndo"))
        field->undo();
    else if (name == QLatin1String("EditRedo"))
        field->redo();
    else if (name == QLatin1String("EditCut"))
        field->cut();
    else if (name == QLatin1String("EditCopy"))
        field->copy();
    else if (name == QLatin1String("EditPaste"))
        field->paste();
    else if (name == QLatin1String("EditClear"))
        field->del();
    else if (name == QLatin1String("EditSelectAll"))
        field->selectAll();
    else
        return false;
    return true;
}

} // namespace

namespace MenuDispatcher {

void bindApplicationHandler(const QString& itemName, std::function<bool()> handler)
{
    // Binding a name again replaces the earlier handler.
    applicationHandlers()[itemName] = std::move(handler);
}

bool hasApplicationHandler(const QString& itemName)
{
    return applicationHandlers().count(itemName) > 0;
}

void dispatch(MenuItem* item)
{
    dispatchTo(Window::frontmost(), item);
}

void dispatchTo(Window* window, MenuItem* item)
{
    const QString name = item->name();
    // Window handlers come first, so a window overrides an application handler of the same name.
    if (window && window->hasMenuHandler(name)) {
        window->runMenuHandler(name);
        return;
    }
    auto& handlers = applicationHandlers();
    if (auto it = handlers.find(name); it != handlers.end()) {
        // The handler's bool result is ignored: once found, the item counts as handled.
        it->second();
        return;
    }
    if (runEditItem(name))
        return;
    // Quit is matched by kind, not name; without an application object nothing happens.
    if (item->kind() == MenuItem::Kind::Quit && Application::instance())
        Application::instance()->quit(0);
}

void enableEditItems(MenuItem* bar)
{
    QLineEdit* field = focusedTextField();
    if (!field)
        return;
    // A read-only field can still copy and select all, but not change its text.
    const bool editable = !field->isReadOnly();
    const bool selection = field->hasSelectedText();
    // Copy stays off for non-normal echo modes, so the menu offers no copy of masked text.
    const std::pair<const char*, bool> states[] = {
        {"EditUndo", editable && field->isUndoAvailable()},
        {"EditRedo", editable && field->isRedoAvailable()},
        {"EditCut", editable && selection},
        {"EditCopy", selection && field->echoMode() == QLineEdit::Normal},
        {"EditPaste", editable && !QApplication::clipboard()->text().isEmpty()},
        {"EditClear", editable && selection},
        {"EditSelectAll", !field->text().isEmpty()},
    };
    for (const auto& [name, on] : states) {
        // Items absent from this bar are skipped.
        if (MenuItem* item = bar->lookup(QLatin1String(name)))
            item->setEnabled(on);
    }
}

} // namespace MenuDispatcher
