#include "startup/SettingsInWindows.h"

#include "app/App.h"
#include "app/Module1.h"
#include "app/WindowPosition.h"
#include "platform/core/Text.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/TextField.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

namespace {

bool flagIsOn(const QString& line)
{
    return Text::val(line) == 1;
}

} // namespace

void PutSettingsInWindows()
{
    const class App& app = App();
    WindowP().CheckBoxA5->setValue(flagIsOn(app.MyText08));

    WindowP().EditFieldA5a->setText(
        app.MyText09.isEmpty() || app.MyText09 == QLatin1String("0") ? QString() : app.MyText09);

    FolderItem folder = SpecialFolder::desktop();
    if (!app.MyText04.isEmpty() && app.MyText04 != QLatin1String("0")) {
        const std::optional<FolderItem> saved = getFolderItem(app.MyText04);
        if (saved && saved->exists())
            folder = *saved;
    }
    WindowP().DefaultFieldA1->setText(folder.absolutePath());
    WindowP().DefaultFieldA1->setHelpTag(folder.absolutePath());

    if (app.MyText01.isEmpty() && app.MyText02.isEmpty()) {
        const QPoint position = DefaultWindowPosition(Window1());
        Window1().setLeft(position.x());
        WindowP().setLeft(position.x());
        Window1().setTop(position.y());
        WindowP().setTop(position.y());
        WindowP().ExFieldA1->setText(Text::str(position.x()));
        WindowP().ExFieldA2->setText(Text::str(position.y()));
        Module1::WindowLeft = position.x();
        Module1::WindowTop = position.y();
    } else {
        // Taken before the windows move: where a new window was put decides the default.
        const QPoint fallback = DefaultWindowPosition(Window1());
        const qint32 left = Text::toInt32(Text::val(app.MyText01));
        const qint32 top = Text::toInt32(Text::val(app.MyText02));
        Window1().setLeft(left);
        WindowP().setLeft(left);
        Window1().setTop(top);
        WindowP().setTop(top);
        KeepWithinReach(Window1(), fallback);
        KeepWithinReach(WindowP(), fallback);
        WindowP().ExFieldA1->setText(app.MyText01);
        WindowP().ExFieldA2->setText(app.MyText02);
        Module1::WindowLeft = Window1().left();
        Module1::WindowTop = Window1().top();
    }

    WindowP().KeepPositionFieldsPassing();

    WindowP().CheckBoxA1->setValue(flagIsOn(app.MyText03));
    WindowP().CheckBoxA2->setValue(flagIsOn(app.MyText05));
    WindowP().CheckBoxA3->setValue(flagIsOn(app.MyText06));
    WindowP().CheckBoxA4->setValue(flagIsOn(app.MyText07));
}
