/*
 * A line edit that passes its context-menu event, with the global position, to an optional handler
 * first, and shows its own menu only when the handler is unset or returns false.
 */
#include "platform/widgets/TextField.h"

#include <QContextMenuEvent>

TextField::TextField(QWidget* parent) : QLineEdit(parent) {}

void TextField::setContextualClickHandler(std::function<bool(const QPoint&)> handler)
{
    m_contextualClick = std::move(handler);
}

void TextField::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_contextualClick && m_contextualClick(event->globalPos()))
        return;
    QLineEdit::contextMenuEvent(event);
}
