/*
 * Forwards each current-index change, by user or code, as change.
 */
#include "platform/widgets/PopupMenu.h"

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &PopupMenu::change);
}
