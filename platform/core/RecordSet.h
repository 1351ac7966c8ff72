#pragma once

#include "platform/core/DatabaseField.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

// What a query gave, row after row: the text of every value, ready to be shown (empty for NULL), and
// beside them the values that are not texts (numbers and blobs), keyed by their place counted
// through the rows (row × columns + column).
struct QueryRows {
    QStringList columnNames;
    QList<QStringList> texts;
    QHash<qsizetype, QVariant> others;
};

// The rows of one query, fetched whole when the query ran, read forward from the first row.
class RecordSet {
public:
    explicit RecordSet(QueryRows rows);

    bool eof() const { return m_current >= m_rows.texts.size(); }
    int fieldCount() const { return int(m_rows.columnNames.size()); }
    // Out of range, past the last row or after close(): an empty field.
    DatabaseField idxField(int oneBased) const;
    // The name as the result gives it (an alias if the query set one), compared as SQL compares names.
    DatabaseField field(const QString& name) const;
    // The StringValue of every field, in order, of the current row and of every row after it, leaving
    // the record set past its last row: the rows as a list takes them, handed over whole rather than
    // row by row.
    QList<QStringList> readToEnd();
    void moveNext();
    void close();

private:
    QueryRows m_rows;
    qsizetype m_current = 0;
};
