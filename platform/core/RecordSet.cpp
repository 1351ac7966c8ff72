/*
 * Walks buffered query rows with a cursor; a field comes from the row's text unless `others` holds
 * a value for that cell.
 */
#include "platform/core/RecordSet.h"

#include <algorithm>

RecordSet::RecordSet(QueryRows rows) : m_rows(std::move(rows)) {}

DatabaseField RecordSet::idxField(int oneBased) const
{
    if (eof() || oneBased < 1 || oneBased > fieldCount()) {
        return {};
    }
    const QString& text = m_rows.texts.at(m_current).at(oneBased - 1);
    // The key counts cells row by row: for row 2, third of 4 fields, it is 2 * 4 + 2 = 10.
    const auto other = m_rows.others.constFind(m_current * fieldCount() + oneBased - 1);
    if (other != m_rows.others.constEnd())
        return DatabaseField(*other);
    // A null text yields an empty QVariant, unlike an empty string.
    return DatabaseField(text.isNull() ? QVariant() : QVariant(text));
}

DatabaseField RecordSet::field(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        // Case is ignored, and the first matching column wins.
        if (m_rows.columnNames.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return idxField(i + 1);
        }
    }
    return {};
}

QList<QStringList> RecordSet::readToEnd()
{
    const qsizetype from = std::min(m_current, m_rows.texts.size());
    m_current = m_rows.texts.size();
    return from == 0 ? m_rows.texts : m_rows.texts.mid(from);
}

void RecordSet::moveNext()
{
    if (!eof()) {
        ++m_current;
    }
}

void RecordSet::close()
{
    m_rows = {};
    m_current = 0;
}
