/*
 * Both functions read cells through cell(row, column) for rows 0 up to listCount, so rows come out
 * in list order and an empty list gives an empty result.
 */
#include "tests/support/ListCells.h"

#include "platform/widgets/ListBox.h"

QList<QStringList> listRows(const ListBox* list, int columns)
{
    QList<QStringList> rows;
    for (int row = 0; row < list->listCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << list->cell(row, column);
        rows << cells;
    }
    return rows;
}

QStringList listColumn(const ListBox* list, int column)
{
    QStringList cells;
    for (int row = 0; row < list->listCount(); ++row)
        cells << list->cell(row, column);
    return cells;
}
