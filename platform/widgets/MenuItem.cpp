/*
 * Wraps one QAction per menu entry and keeps the tree of entries; each triggered action hands its
 * item to MenuDispatcher, which picks a handler by the item's name. Children become Qt children of
 * their menu.
 */
#include "platform/widgets/MenuItem.h"

#include "platform/widgets/MenuDispatcher.h"

#include <QKeySequence>

MenuItem::MenuItem(Kind kind) : m_kind(kind), m_action(new QAction(this))
{
    // The item goes to the dispatcher, not the action, since dispatch needs its name and kind.
    connect(m_action, &QAction::triggered, this, [this] { MenuDispatcher::dispatch(this); });
}

void MenuItem::setText(const QString& text)
{
    m_action->setText(text);
    m_action->setSeparator(text == QLatin1String("-"));
}

void MenuItem::setKeyboardShortcut(const QString& shortcut)
{
    m_shortcut = shortcut;
    QString portable = shortcut;
    // Qt's portable text has no Cmd modifier: "Cmd+Shift+S" becomes "Ctrl+Shift+S".
    portable.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    m_action->setShortcut(QKeySequence(portable, QKeySequence::PortableText));
}

void MenuItem::setEnabled(bool on)
{
    // Only a real change emits enabledChanged.
    if (m_action->isEnabled() == on)
        return;
    m_action->setEnabled(on);
    emit enabledChanged(on);
}

void MenuItem::append(MenuItem* item)
{
    item->setParent(this);
    item->m_parentItem = this;
    m_children.push_back(item);
}

MenuItem* MenuItem::child(const QString& name) const
{
    for (MenuItem* item : m_children) {
        if (item->m_name == name)
            return item;
    }
    return nullptr;
}

MenuItem* MenuItem::lookup(const QString& name)
{
    if (m_name == name)
        return this;
    for (MenuItem* item : m_children) {
        // Depth first: when names repeat, the first match in child order wins.
        if (MenuItem* found = item->lookup(name))
            return found;
    }
    return nullptr;
}
