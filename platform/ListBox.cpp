#include "platform/ListBox.h"

#include "platform/Graphics.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int CellsRole = Qt::UserRole + 1;

class CellBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit CellBackgroundDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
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

void ListBox::setDragReorder(bool on)
{
    setDragEnabled(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
}

int ListBox::listIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ListBox::setListIndex(int row)
{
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
    // Rows move between rows when dragged, never into another row.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    return item;
}

void ListBox::addRow(const QString& text)
{
    QTreeWidgetItem* item = makeItem();
    addTopLevelItem(item);
    setCells(item, {text});
    m_lastIndex = topLevelItemCount() - 1;
}

QStringList ListBox::cells(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, CellsRole).toStringList() : QStringList();
}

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
    while (list.size() <= column)
        list << QString();
    list[column] = text;
    setCells(item, list);
}

void ListBox::removeRow(int row)
{
    delete takeTopLevelItem(row);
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
