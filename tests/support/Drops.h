#pragma once

#include <QStringList>

class QTreeView;
class QWidget;

// Delivers a drop of these files onto a widget as the desktop would; true when it took the drop.
bool dropFiles(QWidget* target, const QStringList& paths);

// Drags a row of a list with the mouse, as the user does: press on the row, move and release on
// the upper half of the target row, so that the dragged row lands just above it; a target past
// the last row drops below the last row. The list must be shown.
void dragRow(QTreeView* list, int from, int to);
