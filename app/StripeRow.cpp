/*
 * Paints striped list cell backgrounds; row 3, say, is white, and row 4 is light blue-grey.
 */
#include "app/StripeRow.h"

#include "platform/widgets/Graphics.h"
#include "platform/widgets/ListBox.h"

bool StripeRow(const ListBox* list, Graphics& g, int row)
{
    if (list->listCount() < 1)
        return false;
    g.setForeColor(row % 2 == 0 ? QColor(0xF1, 0xF5, 0xFA) : QColor(Qt::white));
    g.fillRect(0, 0, g.width(), g.height());
    return false;
}
