/*
 * Keeps a list's rows as lists of text cells and presents them to Qt views as a flat table of
 * columnCount columns. Each change is announced by a begin/end pair or dataChanged, so attached
 * views and selections stay in step with m_rows.
 */
#include "platform/widgets/ListRows.h"

#include <algorithm>

ListRows::ListRows(int columnCount, QObject* parent) : QAbstractTableModel(parent), m_columnCount(columnCount)
{}

int ListRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant ListRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // A column beyond the row's cells gives an empty string, so short rows show blank cells.
    return m_rows.at(index.row()).value(index.column());
}

QVariant ListRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_headings.value(section);
}

Qt::ItemFlags ListRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void ListRows::setHeadings(const QStringList& headings)
{
    m_headings = headings;
    emit headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
}

void ListRows::append(const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // With no rows yet, assignment shares the caller's list instead of copying its entries.
    if (m_rows.isEmpty())
        m_rows = rows;
    else
        m_rows.append(rows);
    endInsertRows();
}

void ListRows::setCell(int row, int column, const QString& text)
{
    QStringList& cells = m_rows[row];
    // Example: writing column 4 of a two-cell row appends three empty cells, then sets the fifth.
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    // Cells beyond the shown columns have no view, so they signal nothing.
    if (column < m_columnCount)
        emit dataChanged(index(row, column), index(row, column));
}

void ListRows::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    endRemoveRows();
}

void ListRows::move(int from, int to)
{
    // Qt counts the destination before the move: a row moved down lands above row to + 1.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return;
    // Reached only when Qt accepted the move; moving a row onto itself is refused above and
    // changes nothing.
    m_rows.move(from, to);
    endMoveRows();
}

void ListRows::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ListRows::sortBy(int column)
{
    // Fewer than two rows are already in order, and an empty list never asks for index(-1, ...).
    if (m_rows.size() < 2)
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), [column](const QStringList& a, const QStringList& b) {
        return a.value(column).compare(b.value(column), Qt::CaseInsensitive) < 0;
    });
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_columnCount - 1));
}
