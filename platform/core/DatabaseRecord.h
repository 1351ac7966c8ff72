#pragma once

#include <QList>
#include <QString>

#include <utility>

// The columns of one row to insert, in the order they were first set.
class DatabaseRecord {
public:
    using Column = std::pair<QString, QString>;

    // Setting a column again replaces its value and keeps its place; names compare as SQL compares them.
    void setColumn(const QString& name, const QString& value);
    const QList<Column>& columns() const { return m_columns; }

private:
    QList<Column> m_columns;
};
