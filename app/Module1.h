#pragma once

#include <QtGlobal>

// The main window's last left and top, from which the preferences window is placed.
namespace Module1 {
inline qint32 WindowLeft = 0;
inline qint32 WindowTop = 0;
} // namespace Module1
