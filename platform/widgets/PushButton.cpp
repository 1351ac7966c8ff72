/*
 * Turns clicks into action; push raises action only on an enabled button.
 */
#include "platform/widgets/PushButton.h"

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &PushButton::action);
}

void PushButton::push()
{
    if (isEnabled())
        emit action();
}
