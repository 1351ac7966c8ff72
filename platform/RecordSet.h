#pragma once

#include "platform/DatabaseField.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The rows of one query, fetched whole when the query ran, read forward from the first row.
class RecordSet {
public:
    RecordSet(QStringList columnNames, QList<QVariantList> rows);

    bool eof() const { return m_current >= m_rows.size(); }
    int fieldCount() const { return int(m_columnNames.size()); }
    // Out of range, past the last row or after close(): an empty field.
    DatabaseField idxField(int oneBased) const;
    // The name as the result gives it (an alias if the query set one), compared as SQL compares names.
    DatabaseField field(const QString& name) const;
    void moveNext();
    void close();

private:
    QStringList m_columnNames;
    QList<QVariantList> m_rows;
    qsizetype m_current = 0;
};
