/*
 * Wraps a plain-text label whose colour, underline, weight and size are changed by editing a copy
 * of its palette or font and setting it back. Mouse enter, leave and press reach QLabel first and
 * are then sent on as signals.
 */
#include "platform/widgets/Label.h"

#include <QMouseEvent>

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Plain text keeps markup characters in a caption from being read as rich text.
    setTextFormat(Qt::PlainText);
    setTextColor(Qt::black);
}

void Label::setTextColor(const QColor& color)
{
    m_textColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void Label::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void Label::setBold(bool on)
{
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void Label::setTextSize(int points)
{
    // Layout sizes count points of a 72 dpi screen, so one point is one pixel here.
    QFont f = font();
    f.setPixelSize(points);
    setFont(f);
}

void Label::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void Label::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit mouseExited();
}

void Label::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // The press position is cut to whole pixels within the label.
    emit mousePressed(int(event->position().x()), int(event->position().y()));
}

void Label::showAsLink(bool hovered)
{
    setUnderline(hovered);
    setTextColor(hovered ? QColor(0, 0, 255) : QColor(0, 0, 0));
    setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
