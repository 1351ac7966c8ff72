/*
 * Passes every toggle, whether a click or setChecked, on as action.
 */
#include "platform/widgets/CheckBox.h"

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::toggled, this, &CheckBox::action);
}
