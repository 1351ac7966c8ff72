#pragma once

#include "platform/DatabaseField.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The rows of one query, fetched whole when the query ran, read forward from the first row.
class RecordSet {
public:
    // The values row after row, each row as many as there are column names.
    RecordSet(QStringList columnNames, QVariantList values);

    bool eof() const
    {
        return m_columnNames.isEmpty() || m_current >= m_values.size() / m_columnNames.size();
    }
    int fieldCount() const { return int(m_columnNames.size()); }
    // Out of range, past the last row or after close(): an empty field.
    DatabaseField idxField(int oneBased) const;
    // The name as the result gives it (an alias if the query set one), compared as SQL compares names.
    DatabaseField field(const QString& name) const;
    void moveNext();
    void close();

private:
    QStringList m_columnNames;
    // One list for all rows rather than a list per row: a large result then costs no allocation
    // per row.
    QVariantList m_values;
    qsizetype m_current = 0;
};
