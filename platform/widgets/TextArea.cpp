/*
 * A plain-text editor that always shows its vertical scroll bar and never a horizontal one.
 */
#include "platform/widgets/TextArea.h"

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}
