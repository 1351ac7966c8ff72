/*
 * A single-selection list of rows built on QTreeWidget. Each row's full list of cell texts is kept
 * in the item's data under CellsRole, and the shown columns are filled from it. Rows can be
 * reordered by dragging within the list: the press, move and release handlers share m_pressedRow
 * and m_dropGap, and paintEvent draws the drop line. A delegate lets a handler set by the caller
 * paint each cell's background before the standard drawing. m_lastIndex follows the most recently
 * added row through removals and moves.
 */
#include "platform/ListBox.h"

#include "platform/Graphics.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The full cell list is stored on column 0 only, whatever the column count.
constexpr int CellsRole = Qt::UserRole + 1;

class CellBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit CellBackgroundDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painter state is saved and restored so the handler's pen, brush or clip does not
        // carry into the standard drawing.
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

ListBox::ListBox(int columnCount, QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(columnCount);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    // The delegate is parented to the list and goes with it.
    setItemDelegate(new CellBackgroundDelegate(this));
}

void ListBox::setHeadings(const QStringList& headings)
{
    setHeaderLabels(headings);
    setHeaderHidden(false);
}

void ListBox::setColumnWidthsText(const QString& widths)
{
    // "" gives equal shares; ",220" fixes the second column and gives the first the rest.
    const QStringList parts = widths.split(QLatin1Char(','));
    for (int column = 0; column < columnCount() && column < parts.size(); ++column) {
        bool ok = false;
        const int pixels = parts.at(column).trimmed().toInt(&ok);
        if (ok) {
            // A part that does not parse, such as an empty one, leaves that column's mode as it
            // was. A column made Fixed here stays Fixed through later calls.
            header()->setSectionResizeMode(column, QHeaderView::Fixed);
            header()->resizeSection(column, pixels);
        }
    }
    // Last-section stretch is turned off because every non-fixed column is set to Stretch
    // explicitly below.
    header()->setStretchLastSection(false);
    for (int column = 0; column < columnCount(); ++column) {
        if (header()->sectionResizeMode(column) != QHeaderView::Fixed)
            header()->setSectionResizeMode(column, QHeaderView::Stretch);
    }
}

int ListBox::listIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ListBox::setListIndex(int row)
{
    // topLevelItem gives null for any row out of range, including -1, so such a row clears the
    // selection.
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
}

QTreeWidgetItem* ListBox::makeItem()
{
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

void ListBox::addRow(const QString& text)
{
    QTreeWidgetItem* item = makeItem();
    addTopLevelItem(item);
    setCells(item, {text});
    // Items are appended at the end, so the new row is the last index.
    m_lastIndex = topLevelItemCount() - 1;
}

QStringList ListBox::cells(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, CellsRole).toStringList() : QStringList();
}

// The whole list is kept in the data, but only the first columnCount cells are shown. Shown
// columns beyond the list are blanked.
void ListBox::setCells(QTreeWidgetItem* item, const QStringList& cells)
{
    item->setData(0, CellsRole, cells);
    for (int column = 0; column < columnCount(); ++column)
        item->setText(column, column < cells.size() ? cells.at(column) : QString());
}

QString ListBox::cell(int row, int column) const
{
    return cells(row).value(column);
}

void ListBox::setCell(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0)
        return;
    QStringList list = cells(row);
    // Pads with empty cells: setting column 3 on ["a"] gives ["a","","","text"].
    while (list.size() <= column)
        list << QString();
    list[column] = text;
    setCells(item, list);
}

void ListBox::removeRow(int row)
{
    delete takeTopLevelItem(row);
    // Keeps m_lastIndex on the same row. With it at 5, removing row 2 gives 4, removing row 5
    // gives -1, and removing row 7 leaves it at 5.
    if (row == m_lastIndex)
        m_lastIndex = -1;
    else if (row < m_lastIndex)
        --m_lastIndex;
}

void ListBox::deleteAllRows()
{
    clear();
    m_lastIndex = -1;
}

void ListBox::sort()
{
    if (m_sortedColumn < 0)
        return;
    std::vector<QStringList> rows;
    for (int row = 0; row < listCount(); ++row)
        rows.push_back(cells(row));
    // Stable and case-insensitive, so rows with equal keys keep their order. Only the texts move
    // between existing items, and the selection stays with positions.
    std::stable_sort(rows.begin(), rows.end(),
                     [column = m_sortedColumn](const QStringList& a, const QStringList& b) {
                         return a.value(column).compare(b.value(column), Qt::CaseInsensitive) < 0;
                     });
    for (int row = 0; row < listCount(); ++row)
        setCells(topLevelItem(row), rows[std::size_t(row)]);
}

void ListBox::setCellBackgroundPaintHandler(CellBackgroundPaint handler)
{
    m_cellBackgroundPaint = std::move(handler);
}

bool ListBox::paintCellBackground(Graphics& g, int row, int column) const
{
    return m_cellBackgroundPaint && m_cellBackgroundPaint(g, row, column);
}

// Rows are reordered by the list itself rather than through the desktop's drag and drop: a row
// never leaves its list, and the very row (with its unshown cells) moves, not a copy of its text.

void ListBox::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    // Runs after the base handling. A press that misses every row sets m_pressedRow to -1, so no
    // drag follows.
    endRowDrag();
    if (m_dragReorder && event->button() == Qt::LeftButton) {
        m_pressedAt = event->position().toPoint();
        m_pressedRow = indexOfTopLevelItem(itemAt(m_pressedAt));
    }
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The drag begins only once the pointer has moved startDragDistance from the press. After a
    // gap is shown, every move updates it.
    if (m_dropGap < 0 && (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Near an edge the list scrolls, so that a row can be dragged past what it shows.
    QScrollBar* bar = verticalScrollBar();
    // The scroll band is half a row high, but never under 4 pixels.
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
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Both values are copied because endRowDrag resets them.
    const int from = m_pressedRow;
    const int gap = m_dropGap;
    endRowDrag();
    if (from >= 0 && gap >= 0)
        moveRow(from, gap);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels a visible drag without passing the key on to the tree.
    if (m_dropGap >= 0 && event->key() == Qt::Key_Escape) {
        endRowDrag();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ListBox::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (m_dropGap < 0)
        return;
    QPainter painter(viewport());
    // A 2-pixel line straddles the top edge of the gap's row.
    painter.fillRect(QRect(0, gapTop(m_dropGap) - 1, viewport()->width(), 2), palette().highlight());
}

// Gap n means before row n, and listCount means after the last row. A point in the lower half of
// row 2 gives 3. The x of 1 makes any horizontal position hit the row. A point below all rows
// gives listCount, and above them gives 0.
int ListBox::gapAt(const QPoint& point) const
{
    if (listCount() == 0)
        return 0;
    if (QTreeWidgetItem* item = itemAt(QPoint(1, point.y()))) {
        const QRect row = visualItemRect(item);
        return indexOfTopLevelItem(item) + (point.y() >= row.center().y() ? 1 : 0);
    }
    return point.y() < visualItemRect(topLevelItem(0)).top() ? 0 : listCount();
}

int ListBox::gapTop(int gap) const
{
    if (gap < listCount())
        return visualItemRect(topLevelItem(gap)).top();
    // The end gap sits one pixel below the last row's bottom.
    return visualItemRect(topLevelItem(listCount() - 1)).bottom() + 1;
}

void ListBox::moveRow(int from, int gap)
{
    // Gaps from and from + 1 are the row's own edges, so dropping there moves nothing.
    if (gap == from || gap == from + 1)
        return;
    // The last-added row is tracked by item pointer, since both the removal and the insertion can
    // shift its index.
    QTreeWidgetItem* last = topLevelItem(m_lastIndex);
    QTreeWidgetItem* row = takeTopLevelItem(from);
    // The row is removed first, so a later gap shifts down by one: from 1 to gap 4 inserts at 3,
    // while from 3 to gap 0 inserts at 0.
    const int to = gap > from ? gap - 1 : gap;
    insertTopLevelItem(to, row);
    if (last)
        m_lastIndex = indexOfTopLevelItem(last);
    setListIndex(to);
}

void ListBox::endRowDrag()
{
    const bool shown = m_dropGap >= 0;
    m_pressedRow = -1;
    m_dropGap = -1;
    if (shown)
        viewport()->update();
}
