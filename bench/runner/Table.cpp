/*
 * Rows are echoed to stdout as each benchmark adds them, so progress shows during long runs.
 * text() renders them all as a Markdown table at the end.
 */
#include "Table.h"

#include <QTextStream>

#include <cstdio>

void Table::add(const Row& row)
{
    m_rows << row;
    std::printf("  %s: program %s, floor %s, ratio %s; goal %s\n", qPrintable(row.measure),
                qPrintable(row.program), qPrintable(row.floor), qPrintable(row.ratio), qPrintable(row.goal));
    std::fflush(stdout);
}

QString Table::text() const
{
    QString text;
    QTextStream out(&text);
    out << "| Measure | Program | Floor | Ratio | Goal |\n|---|---|---|---|---|\n";
    for (const Row& row : m_rows)
        out << "| " << row.measure << " | " << row.program << " | " << row.floor << " | " << row.ratio
            << " | " << row.goal << " |\n";
    return text;
}

QString ratioGoal(double ratio, double limit)
{
    // For example, a ratio of 1.42 against 1.3 gives "≤ 1.3× (missed)".
    return QStringLiteral("≤ %1× (%2)").arg(limit).arg(ratio <= limit ? "met" : "missed");
}

QString noGoal()
{
    return QStringLiteral("—");
}
