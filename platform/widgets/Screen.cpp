#include "platform/widgets/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
std::optional<QRect>& fixedGeometry()
{
    static std::optional<QRect> geometry;
    return geometry;
}
} // namespace

QRect Screen::availableGeometry()
{
    if (fixedGeometry())
        return *fixedGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
}

void Screen::setAvailableGeometryForTesting(const std::optional<QRect>& geometry)
{
    fixedGeometry() = geometry;
}
