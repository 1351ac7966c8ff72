#pragma once

#include <QTreeView>

#include <functional>

class Graphics;
class ListRows;

// A list of rows of text cells. A row keeps every cell written to it, also in columns beyond
// those the list shows. LastIndex is the row most recently added with addRow or addRows. With drag
// reordering on, the user moves a row within the list by dragging it with the mouse; the row keeps
// its cells and its selection, and LastIndex follows the row it designates.
class ListBox : public QTreeView {
    Q_OBJECT
public:
    ListBox(int columnCount, QWidget* parent);

    // Shows a heading row with these texts (one per shown column).
    void setHeadings(const QStringList& headings);
    void setColumnWidthsText(const QString& widths);
    void setDragReorder(bool on) { m_dragReorder = on; }
    bool dragReorder() const { return m_dragReorder; }

    // The columns shown.
    int columnCount() const;
    int listCount() const;
    // The selected row, -1 when none.
    int listIndex() const;
    void setListIndex(int row);
    int lastIndex() const { return m_lastIndex; }

    void addRow(const QString& text);
    // Appends the rows in order, each with exactly its cells, as many addRow and setCell calls
    // would; the rows are shared, not copied. LastIndex becomes the last of them, and stays as it
    // was when there are none.
    void addRows(const QList<QStringList>& rows);
    // Every row with all its cells, top to bottom.
    const QList<QStringList>& rows() const;
    // Every row reduced to its cell of the column, as rows of one cell each.
    QList<QStringList> rowsOfColumn(int column) const;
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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The gap between rows (0 above the first, listCount() below the last) nearest to a point of
    // the viewport.
    int gapAt(const QPoint& point) const;
    int gapTop(int gap) const;
    QRect rowRect(int row) const;
    void moveRow(int from, int gap);
    void endRowDrag();

    ListRows* m_rows;
    int m_lastIndex = -1;
    bool m_dragReorder = false;
    // The row pressed with the mouse, while the button is down, and the point it was pressed at.
    int m_pressedRow = -1;
    QPoint m_pressedAt;
    // The gap the dragged row would drop into, -1 until the mouse has moved far enough.
    int m_dropGap = -1;
    int m_sortedColumn = -1;
    CellBackgroundPaint m_cellBackgroundPaint;
};
