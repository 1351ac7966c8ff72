#pragma once

#include <QTreeWidget>

#include <functional>

class Graphics;

// A list of rows of text cells. A row keeps every cell written to it, also in columns beyond
// those the list shows. LastIndex is the row most recently added with addRow.
class ListBox : public QTreeWidget {
    Q_OBJECT
public:
    ListBox(int columnCount, QWidget* parent);

    // Shows a heading row with these texts (one per shown column).
    void setHeadings(const QStringList& headings);
    void setColumnWidthsText(const QString& widths);
    void setDragReorder(bool on);

    int listCount() const { return topLevelItemCount(); }
    // The selected row, -1 when none.
    int listIndex() const;
    void setListIndex(int row);
    int lastIndex() const { return m_lastIndex; }

    void addRow(const QString& text);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    void removeRow(int row);
    void deleteAllRows();

    // The sort column, -1 when the list has none.
    int sortedColumn() const { return m_sortedColumn; }
    void setSortedColumn(int column) { m_sortedColumn = column; }
    void sort();

    // Runs before a cell's own drawing; a handler paints the cell's background.
    using CellBackgroundPaint = std::function<bool(Graphics& g, int row, int column)>;
    void setCellBackgroundPaintHandler(CellBackgroundPaint handler);
    bool paintCellBackground(Graphics& g, int row, int column) const;

signals:
    void opened();

private:
    QStringList cells(int row) const;
    void setCells(QTreeWidgetItem* item, const QStringList& cells);
    QTreeWidgetItem* makeItem();

    int m_lastIndex = -1;
    int m_sortedColumn = -1;
    CellBackgroundPaint m_cellBackgroundPaint;
};
