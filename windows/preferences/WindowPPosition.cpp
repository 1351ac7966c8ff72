#include "windows/preferences/WindowP.h"

#include "app/App.h"
#include "platform/core/Text.h"
#include "platform/widgets/Screen.h"
#include "platform/widgets/TextField.h"

// The limits are those of the screen when the window is built; they are not refreshed later.

void WindowP::ExFieldA1_Open()
{
    ExFieldA1->setHelpTag(
        QStringLiteral("The horizontal location must be at least 0 pixels with no more than ") +
        Text::str(Screen::availableWidth()));
}

void WindowP::ExFieldA2_Open()
{
    ExFieldA2->setHelpTag(
        QStringLiteral("The vertical location must be at least 99 pixels with no more than ") +
        Text::str(Screen::availableHeight()));
}

void WindowP::ExFieldA1_TextChange()
{
    App().settings().setLeft(ExFieldA1->text());
}

void WindowP::ExFieldA2_TextChange()
{
    App().settings().setTop(ExFieldA2->text());
}
