/*
 * Simulates, for widget tests, files dropped from the desktop and a row dragged with the mouse.
 */
#include "tests/support/Drops.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QWidget>

bool dropFiles(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A widget gets the drop only after accepting the drag enter, so a refused enter ends here.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

void dragRow(QTreeView* list, int from, int to)
{
    QWidget* viewport = list->viewport();
    const auto rowRect = [list](int row) { return list->visualRect(list->model()->index(row, 0)); };
    const int rows = list->model()->rowCount();
    QPoint target;
    if (to < rows) {
        const QRect row = rowRect(to);
        target = QPoint(row.center().x(), row.top() + 2);
    } else {
        const QRect last = rowRect(rows - 1);
        // QRect's bottom is top plus height minus one. So a last row at top 40 and height 20 gives
        // y 79, one row below it.
        target = QPoint(last.center().x(), last.bottom() + last.height());
    }
    const QPoint start = rowRect(from).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // In steps, as a hand moves, so that the drag begins before it reaches the target.
    const int steps = 4;
    // With 4 steps the pointer passes a quarter, half and three quarters of the way before it
    // reaches the target.
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(viewport, start + (target - start) * step / steps);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, target);
}
