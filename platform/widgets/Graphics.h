#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// Drawing into one area (a list cell), with coordinates relative to that area.
class Graphics {
public:
    Graphics(QPainter& painter, const QRect& area);

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color) { m_foreColor = color; }
    void fillRect(int x, int y, int width, int height);
    int width() const { return m_area.width(); }
    int height() const { return m_area.height(); }

private:
    QPainter& m_painter;
    QRect m_area;
    QColor m_foreColor = Qt::black;
};
