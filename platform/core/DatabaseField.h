#pragma once

#include <QString>
#include <QVariant>

#include <utility>

// One value of a query result. A NULL reads as an empty text, so callers filling lists need no checks.
class DatabaseField {
public:
    DatabaseField() = default;
    explicit DatabaseField(QVariant value) : m_value(std::move(value)) {}

    QString stringValue() const { return m_value.toString(); }
    QVariant value() const { return m_value; }

private:
    QVariant m_value;
};
