#pragma once

#include "platform/Window.h"

#include <functional>

class Canvas;
class Label;
class ListBox;
class PushButton;
class TextField;
class Timer;

// A small window that takes one typed e-mail address and adds it to its target list. The window
// classes that serve the different lists differ only in their target.
class AddAddressDialog : public Window {
    Q_OBJECT
public:
    TextField* EditField1 = nullptr;
    Label* StaticText1 = nullptr;
    PushButton* CancelButton1 = nullptr;
    PushButton* AddButton1 = nullptr;
    Timer* Timer1 = nullptr;
    Canvas* Canvas1 = nullptr;

    void CancelButton1_Action();
    void AddButton1_Action();
    void Timer1_Action();
    void Event_Open();
    bool Event_KeyDown(const QString& key);
    void Event_EnableMenuItems();

    // Whether an address may be added: it holds "@" and ".", has at least five characters and is
    // not in the target list yet.
    static bool IsAcceptable(const QString& text, const ListBox* target);

protected:
    explicit AddAddressDialog(std::function<ListBox*()> targetList);

    void onOpen() override { Event_Open(); }
    bool onKeyDown(const QString& key) override { return Event_KeyDown(key); }
    void onEnableMenuItems() override { Event_EnableMenuItems(); }

private:
    std::function<ListBox*()> m_targetList;
};
