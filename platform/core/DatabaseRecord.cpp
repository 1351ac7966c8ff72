/*
 * A linear scan, ignoring case, replaces a repeated name's value in place; a new name goes at the
 * end.
 */
#include "platform/core/DatabaseRecord.h"

void DatabaseRecord::setColumn(const QString& name, const QString& value)
{
    for (Column& column : m_columns) {
        if (column.first.compare(name, Qt::CaseInsensitive) == 0) {
            column.second = value;
            return;
        }
    }
    m_columns.append({name, value});
}
