#pragma once

#include <QAction>
#include <QObject>
#include <QString>

#include <vector>

// One entry of a menu bar: a menu title, an item or a separator ("-"). A menu is an item with
// children. Each item owns one QAction that every window's menu bar shows, so an item's enabled
// state is one state for the whole program.
class MenuItem : public QObject {
    Q_OBJECT
public:
    // How an item differs in the framework's eyes; only the built-in actions depend on it.
    enum class Kind { Normal, ApplicationMenu, Preferences, Quit };

    explicit MenuItem(Kind kind = Kind::Normal);

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool autoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on) { m_autoEnable = on; }
    QString text() const { return m_action->text(); }
    void setText(const QString& text);
    // The framework's text form: "Cmd+O", "Cmd+Shift+S", "Cmd+,"; Command is Ctrl here.
    QString keyboardShortcut() const { return m_shortcut; }
    void setKeyboardShortcut(const QString& shortcut);
    bool enabled() const { return m_action->isEnabled(); }
    void setEnabled(bool on);
    bool isSeparator() const { return m_action->isSeparator(); }

    void append(MenuItem* item);
    int count() const { return int(m_children.size()); }
    MenuItem* item(int index) const { return m_children.at(std::size_t(index)); }
    MenuItem* parentItem() const { return m_parentItem; }
    // A direct child by name.
    MenuItem* child(const QString& name) const;
    // The item of that name anywhere below this one.
    MenuItem* lookup(const QString& name);

    QAction* action() const { return m_action; }

signals:
    void enabledChanged(bool enabled);

private:
    Kind m_kind;
    QString m_name;
    QString m_shortcut;
    bool m_autoEnable = false;
    QAction* m_action;
    MenuItem* m_parentItem = nullptr;
    std::vector<MenuItem*> m_children;
};

// The root of a menu bar; its children are the menus.
class MenuBar : public MenuItem {
    Q_OBJECT
public:
    MenuBar() = default;
};
