#pragma once

#include <QComboBox>

// A popup menu of text rows. Change is raised whenever the selected row changes, by the user or
// by code.
class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent);

    void addRow(const QString& text) { addItem(text); }
    void deleteAllRows() { clear(); }
    int listCount() const { return count(); }
    int listIndex() const { return currentIndex(); }
    void setListIndex(int row) { setCurrentIndex(row); }
    QString list(int row) const { return itemText(row); }

signals:
    void opened();
    void change();
};
