#pragma once

#include <QList>
#include <QString>

// The figures of interleaved runs, the program's and the floor's taken in turn.
struct Pairs {
    QList<double> program;
    QList<double> floor;

    double programMedian() const;
    double floorMedian() const;
    // The median of program / floor pair by pair, which holds when the machine's speed drifts.
    double ratio() const;
};

double median(QList<double> values);
QString milliseconds(double value);
QString mebibytes(double kib);
QString times(double ratio);
