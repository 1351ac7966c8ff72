#include "platform/RecordSet.h"

RecordSet::RecordSet(QStringList columnNames, QList<QVariantList> rows)
    : m_columnNames(std::move(columnNames)), m_rows(std::move(rows))
{}

DatabaseField RecordSet::idxField(int oneBased) const
{
    if (eof() || oneBased < 1 || oneBased > fieldCount()) {
        return {};
    }
    return DatabaseField(m_rows.at(m_current).at(oneBased - 1));
}

DatabaseField RecordSet::field(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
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
    m_rows.clear();
    m_current = 0;
}
