/*
 * Medians of measured runs, the pairwise program-to-floor ratio, and the text formats the table
 * shows for times, memory and ratios.
 */
#include "Figures.h"

#include <algorithm>

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // Odd counts take the middle value; even counts average the two middle ones: [1, 3, 4, 9]
    // gives 3.5. Empty gives 0.
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double Pairs::programMedian() const
{
    return median(program);
}

double Pairs::floorMedian() const
{
    return median(floor);
}

double Pairs::ratio() const
{
    QList<double> ratios;
    // Only indexes both lists share are paired; pairs whose floor is not positive are skipped, and
    // none left gives 0.
    for (qsizetype i = 0; i < std::min(program.size(), floor.size()); ++i) {
        if (floor.at(i) > 0)
            ratios << program.at(i) / floor.at(i);
    }
    return median(ratios);
}

QString milliseconds(double value)
{
    // Two decimals below 10 ms, one above: 3.14159 shows "3.14 ms", 123.46 shows "123.5 ms".
    return QStringLiteral("%1 ms").arg(value, 0, 'f', value < 10 ? 2 : 1);
}

QString mebibytes(double kib)
{
    return QStringLiteral("%1 MiB").arg(kib / 1024, 0, 'f', 1);
}

QString times(double ratio)
{
    return QStringLiteral("%1×").arg(ratio, 0, 'f', 2);
}
