/*
 * Shows rows of text cells in a single-selection tree view backed by a ListRows model, with a
 * delegate that lets an installed handler paint each cell's background before the normal text is
 * drawn. When m_dragReorder is set, rows can be reordered by dragging with the left button. A
 * press records the row, and each move past the drag distance tracks the gap where the row would
 * land and draws a line there. The release moves the row, while Escape or a new press drops the
 * drag. m_lastIndex follows the last added row through removals and moves.
 */
#include "platform/widgets/ListBox.h"

#include "platform/widgets/Graphics.h"
#include "platform/widgets/ListRows.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

class CellBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit CellBackgroundDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // save and restore keep whatever the handler sets on the painter from reaching the
        // standard painting that follows.
        painter->save();
        Graphics g(*painter, option.rect);
        m_list->paintCellBackground(g, index.row(), index.column());
        painter->restore();
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    ListBox* m_list;
};

} // namespace

ListBox::ListBox(int columnCount, QWidget* parent)
    : QTreeView(parent), m_rows(new ListRows(columnCount, this))
{
    setModel(m_rows);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setSectionsMovable(false);
    // Columns share the width equally until setColumnWidthsText fixes some of them.
    header()->setSectionResizeMode(QHeaderView::Stretch);
    setItemDelegate(new CellBackgroundDelegate(this));
}

void ListBox::setHeadings(const QStringList& headings)
{
    m_rows->setHeadings(headings);
    setHeaderHidden(false);
}

void ListBox::setColumnWidthsText(const QString& widths)
{
    // "" gives equal shares; ",220" fixes the second column and gives the first the rest.
    const QStringList parts = widths.split(QLatin1Char(','));
    // Only a number fixes a column, and a column that is already fixed stays fixed. An empty or
    // non-numeric part, or a part past the last column, leaves its column stretching: "100,x" on
    // three columns fixes the first at 100 pixels and the other two share the rest.
    for (int column = 0; column < columnCount() && column < parts.size(); ++column) {
        bool ok = false;
        const int pixels = parts.at(column).trimmed().toInt(&ok);
        if (ok) {
            header()->setSectionResizeMode(column, QHeaderView::Fixed);
            header()->resizeSection(column, pixels);
        }
    }
    header()->setStretchLastSection(false);
    for (int column = 0; column < columnCount(); ++column) {
        if (header()->sectionResizeMode(column) != QHeaderView::Fixed)
            header()->setSectionResizeMode(column, QHeaderView::Stretch);
    }
}

int ListBox::columnCount() const
{
    return m_rows->columnCount();
}

int ListBox::listCount() const
{
    return int(m_rows->rows().size());
}

int ListBox::listIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    // -1 when nothing is selected.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setListIndex(int row)
{
    // Any out-of-range row, -1 included, clears the selection.
    if (row < 0 || row >= listCount()) {
        clearSelection();
        return;
    }
    // Setting the current index too makes keyboard moves start from this row.
    selectionModel()->setCurrentIndex(m_rows->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListBox::addRow(const QString& text)
{
    addRows({QStringList(text)});
}

void ListBox::addRows(const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    m_rows->append(rows);
    // m_lastIndex names the last of the rows just added.
    m_lastIndex = listCount() - 1;
}

const QList<QStringList>& ListBox::rows() const
{
    return m_rows->rows();
}

QList<QStringList> ListBox::rowsOfColumn(int column) const
{
    QList<QStringList> cells;
    cells.reserve(rows().size());
    // Each row gives a one-cell list; a row too short for the column gives an empty cell.
    for (const QStringList& row : rows())
        cells.append(row.size() == 1 && column == 0 ? row : QStringList(row.value(column)));
    return cells;
}

QString ListBox::cell(int row, int column) const
{
    if (row < 0 || row >= listCount())
        return {};
    return rows().at(row).value(column);
}

void ListBox::setCell(int row, int column, const QString& text)
{
    // Only the row and a negative column are checked here.
    if (row < 0 || row >= listCount() || column < 0)
        return;
    m_rows->setCell(row, column, text);
}

void ListBox::removeRow(int row)
{
    if (row < 0 || row >= listCount())
        return;
    m_rows->remove(row);
    // Say m_lastIndex is 5: removing row 2 makes it 4, removing row 5 makes it -1, and removing
    // row 7 leaves it at 5.
    if (row == m_lastIndex)
        m_lastIndex = -1;
    else if (row < m_lastIndex)
        --m_lastIndex;
}

void ListBox::deleteAllRows()
{
    m_rows->clear();
    m_lastIndex = -1;
}

void ListBox::sort()
{
    // A negative m_sortedColumn means no sort column, and the rows stay as they are.
    if (m_sortedColumn >= 0)
        m_rows->sortBy(m_sortedColumn);
}

void ListBox::setCellBackgroundPaintHandler(CellBackgroundPaint handler)
{
    m_cellBackgroundPaint = std::move(handler);
}

bool ListBox::paintCellBackground(Graphics& g, int row, int column) const
{
    // False when no handler is installed.
    return m_cellBackgroundPaint && m_cellBackgroundPaint(g, row, column);
}

// Rows are reordered by the list itself rather than through the desktop's drag and drop: a row
// never leaves its list, and the very row (with its unshown cells) moves, not a copy of its text.

void ListBox::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    // A new press drops any drag state still left.
    endRowDrag();
    if (m_dragReorder && event->button() == Qt::LeftButton) {
        m_pressedAt = event->position().toPoint();
        // Below the last row indexAt gives an invalid index, whose row is -1, so a press there
        // starts no drag.
        m_pressedRow = indexAt(m_pressedAt).row();
    }
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // Until a gap is shown the pointer must travel the platform's drag distance; after that every
    // move updates the gap.
    if (m_dropGap < 0 && (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Near an edge the list scrolls, so that a row can be dragged past what it shows.
    QScrollBar* bar = verticalScrollBar();
    // The edge band is half a row's height and at least 4 pixels: 20-pixel rows give 10.
    const int edge = qMax(4, sizeHintForRow(0) / 2);
    if (at.y() < edge)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() > viewport()->height() - edge)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    m_dropGap = gapAt(at);
    viewport()->update();
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Read before endRowDrag resets them.
    const int from = m_pressedRow;
    const int gap = m_dropGap;
    endRowDrag();
    // A press that never moved past the drag distance leaves the gap at -1, so a plain click moves
    // nothing.
    if (from >= 0 && gap >= 0)
        moveRow(from, gap);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels only while a gap is shown; otherwise it goes to the view.
    if (m_dropGap >= 0 && event->key() == Qt::Key_Escape) {
        endRowDrag();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ListBox::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (m_dropGap < 0)
        return;
    QPainter painter(viewport());
    // A 2-pixel line in the highlight colour straddles the top edge of the gap.
    painter.fillRect(QRect(0, gapTop(m_dropGap) - 1, viewport()->width(), 2), palette().highlight());
}

QRect ListBox::rowRect(int row) const
{
    return visualRect(m_rows->index(row, 0));
}

// Gaps run from 0 to listCount, gap n lying just above row n. Probing at x 1 finds the row
// whatever column the pointer is over. The lower half of a row gives the gap below it, so a
// pointer low in row 3 gives gap 4. Off the rows, above the first gives 0 and anything else the
// end.
int ListBox::gapAt(const QPoint& point) const
{
    if (listCount() == 0)
        return 0;
    if (const QModelIndex index = indexAt(QPoint(1, point.y())); index.isValid()) {
        const QRect row = visualRect(index);
        return index.row() + (point.y() >= row.center().y() ? 1 : 0);
    }
    return point.y() < rowRect(0).top() ? 0 : listCount();
}

int ListBox::gapTop(int gap) const
{
    // The end gap has no row of its own: its line goes just under the last row.
    if (gap < listCount())
        return rowRect(gap).top();
    return rowRect(listCount() - 1).bottom() + 1;
}

void ListBox::moveRow(int from, int gap)
{
    // The gaps just above and just below the row leave it where it is.
    if (gap == from || gap == from + 1)
        return;
    // Moving down, taking the row out shifts the later gaps up by one, so row 1 dropped in gap 4
    // ends at index 3.
    const int to = gap > from ? gap - 1 : gap;
    m_rows->move(from, to);
    // LastIndex names a row, not a place: it goes where that row went.
    if (m_lastIndex == from)
        m_lastIndex = to;
    else if (from < m_lastIndex && m_lastIndex <= to)
        --m_lastIndex;
    else if (to <= m_lastIndex && m_lastIndex < from)
        ++m_lastIndex;
    // The moved row ends up selected.
    setListIndex(to);
}

void ListBox::endRowDrag()
{
    // Repaints only when a gap line was drawn, so that it is erased.
    const bool shown = m_dropGap >= 0;
    m_pressedRow = -1;
    m_dropGap = -1;
    if (shown)
        viewport()->update();
}
