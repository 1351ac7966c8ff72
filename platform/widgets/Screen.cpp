/*
 * Reads the primary screen's available area, unless a ScopedOverride has set another Area.
 */
#include "platform/widgets/Screen.h"

#include "platform/core/ScopedOverride.h"

#include <QGuiApplication>
#include <QScreen>

QRect Screen::availableGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    Area real{screen ? screen->availableGeometry() : QRect(0, 0, 0, 0)};
    return ScopedOverride<Area>::current(real).available;
}
