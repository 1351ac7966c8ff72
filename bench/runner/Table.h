#pragma once

#include <QList>
#include <QString>

// One line of the closing table: what was measured, the program's figure, the floor's, their ratio
// and the goal with whether this run met it.
struct Row {
    QString measure;
    QString program;
    QString floor;
    QString ratio;
    QString goal;
};

// The rows of every benchmark, in the order they ran.
class Table {
public:
    void add(const Row& row);
    // Markdown, ready for the README.
    QString text() const;

private:
    QList<Row> m_rows;
};

// A goal on the ratio program / floor ("at most 1.3×"), with the verdict for this ratio.
QString ratioGoal(double ratio, double limit);
QString noGoal();
