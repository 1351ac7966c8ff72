#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The rows of a list as an item model: each row a list of text cells, of which the model shows the
// first columnCount(). Rows are held by value and shared with whoever copies them, so handing many
// rows from one list to another copies no cell.
class ListRows : public QAbstractTableModel {
public:
    ListRows(int columnCount, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<QStringList>& rows() const { return m_rows; }
    void setHeadings(const QStringList& headings);

    void append(const QList<QStringList>& rows);
    // Grows the row with empty cells up to the column.
    void setCell(int row, int column, const QString& text);
    void remove(int row);
    void move(int from, int to);
    void clear();
    // Orders the rows by the text of the column, ignoring case, keeping the order of equal rows. Row
    // numbers keep their place in the view: a selected row number stays selected.
    void sortBy(int column);

private:
    int m_columnCount;
    QStringList m_headings;
    QList<QStringList> m_rows;
};
