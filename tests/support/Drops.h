#pragma once

#include <QStringList>

class QWidget;

// Delivers a drop of these files onto a widget as the desktop would; true when it took the drop.
bool dropFiles(QWidget* target, const QStringList& paths);
