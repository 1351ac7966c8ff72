#pragma once

#include <QString>

#include <functional>

class MenuItem;
class Window;

// Where a chosen menu item goes: the handler that the frontmost window bound to the item's name,
// else the application's handler, else the item's built-in action (Quit ends the program; the
// standard Edit items act on the focused text field).
namespace MenuDispatcher {
void bindApplicationHandler(const QString& itemName, std::function<bool()> handler);
bool hasApplicationHandler(const QString& itemName);
void dispatch(MenuItem* item);
void dispatchTo(Window* window, MenuItem* item);
// Enables the standard Edit items that the focused text field supports.
void enableEditItems(MenuItem* bar);
} // namespace MenuDispatcher
