#pragma once

#include "app/core/AddressDatabase.h"

#include <QString>

class AddAddressDialog;
class EditAddressDialog;
class ListBox;
class PushButton;

// One of the preferences window's two address tabs: "E-mail 1" edits the senders (table Email1),
// "E-mail 2" the recipients (table Email2). The window creates the controls and names its handlers
// after them; each handler hands its step to its tab, which works alike on either. Only Save touches
// the database: the lists are written to it when the window is closed.
class AddressTab {
public:
    struct Controls {
        ListBox* list = nullptr;
        // The hidden copy of the table as it stood when the window opened, which Restore copies.
        ListBox* snapshot = nullptr;
        PushButton* edit = nullptr;
        PushButton* remove = nullptr;
        PushButton* clear = nullptr;
    };

    // Where the list is saved, and the list's name in messages.
    struct Table {
        AddressTable table;
        QString caption;
    };

    // The dialogs that add a row to the list and change a row's address, built on first use.
    using AddDialog = AddAddressDialog& (*)();
    using EditDialog = EditAddressDialog& (*)();

    AddressTab() = default;
    AddressTab(const Controls& controls, const Table& table, AddDialog addDialog, EditDialog editDialog);

    // Why the table could not be read into the snapshot when the window was last opened; empty when
    // it was read. Save leaves such a table as it is rather than replace its rows by a list that
    // never held them.
    QString ReadError;

    void Restore();
    void Clear();
    void RemoveSelected();
    void AddNew();
    void EditSelected();
    // Edit and Remove follow whether a row is selected, Clear whether there are any.
    void FollowSelection();

    // Replaces the table's rows by the list's, unless the table was never read.
    void Save() const;
    // "<caption>: <why>" when the table was not read when the window opened; empty when it was.
    QString UnreadNote() const;

private:
    Controls m_controls;
    Table m_table;
    AddDialog m_addDialog = nullptr;
    EditDialog m_editDialog = nullptr;
};
