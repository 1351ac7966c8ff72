/*
 * Fills in the current fore colour, shifted by the area's top-left corner so callers give cell
 * coordinates.
 */
#include "platform/widgets/Graphics.h"

#include <QPainter>

Graphics::Graphics(QPainter& painter, const QRect& area) : m_painter(painter), m_area(area) {}

void Graphics::fillRect(int x, int y, int width, int height)
{
    m_painter.fillRect(QRect(m_area.x() + x, m_area.y() + y, width, height), m_foreColor);
}
