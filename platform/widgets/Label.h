#pragma once

#include <QLabel>

// A static text. It reports the mouse entering, leaving and pressing it, so that a label can
// behave as a link, and keeps its text colour and underline as properties.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& text, QWidget* parent);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    bool underline() const { return font().underline(); }
    void setUnderline(bool on);
    void setBold(bool on);
    void setTextSize(int points);
    // The two looks of a label that acts as a link: black and plain at rest; blue, underlined and
    // with the pointing hand while the mouse is over it.
    void showAsLink(bool hovered);
    QString helpTag() const { return toolTip(); }
    void setHelpTag(const QString& tag) { setToolTip(tag); }

signals:
    void opened();
    void mouseEntered();
    void mouseExited();
    void mousePressed(int x, int y);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor m_textColor = Qt::black;
};
