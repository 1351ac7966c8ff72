/*
 * Reads a flat row-major value list as rows. Row r, one-based column c is at r * fieldCount + c -
 * 1, so with 3 fields, row 1's second value is index 4.
 */
#include "platform/RecordSet.h"

RecordSet::RecordSet(QStringList columnNames, QVariantList values)
    : m_columnNames(std::move(columnNames)), m_values(std::move(values))
{}

DatabaseField RecordSet::idxField(int oneBased) const
{
    if (eof() || oneBased < 1 || oneBased > fieldCount()) {
        return {};
    }
    return DatabaseField(m_values.at(m_current * fieldCount() + oneBased - 1));
}

DatabaseField RecordSet::field(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        // The first column whose name matches wins.
        if (m_columnNames.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return idxField(i + 1);
        }
    }
    return {};
}

void RecordSet::moveNext()
{
    if (!eof()) {
        ++m_current;
    }
}

void RecordSet::close()
{
    m_columnNames.clear();
    m_values.clear();
    m_current = 0;
}
