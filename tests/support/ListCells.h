#pragma once

#include <QList>
#include <QStringList>

class ListBox;

// The cells of a list's rows, columns 0 to columns - 1 of each, in row order.
QList<QStringList> listRows(const ListBox* list, int columns);
// One column of every row.
QStringList listColumn(const ListBox* list, int column = 0);
