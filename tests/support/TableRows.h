#pragma once

#include <QStringList>

// The rows a query gives on the program's open address database, each row's fields joined by "|".
QStringList tableRows(const QString& sql);
