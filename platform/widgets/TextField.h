#pragma once

#include <QLineEdit>

#include <functional>

// A single-line text field. A contextual click (right button) goes to the contextual-click
// handler when one is set; returning true replaces the field's own context menu.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent);

    QString helpTag() const { return toolTip(); }
    void setHelpTag(const QString& tag) { setToolTip(tag); }

    void setContextualClickHandler(std::function<bool(const QPoint& globalPos)> handler);

signals:
    void opened();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<bool(const QPoint&)> m_contextualClick;
};
