#include "startup/SettingsInWindows.h"

#include "app/App.h"
#include "app/Module1.h"
#include "app/WindowPosition.h"
#include "platform/core/Text.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/TextField.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QPoint>

#include <optional>

namespace {

bool flagIsOn(const QString& line)
{
    return Text::val(line) == 1;
}

// "0" stands for no default subject.
QString subjectSetting(const QString& line)
{
    return line.isEmpty() || line == QLatin1String("0") ? QString() : line;
}

// Where the preferences window goes, and what its position fields say, as start-up read them.
struct PreferencesPlace {
    QPoint position;
    // Where a window whose title bar would be out of reach goes instead; none for the default place.
    std::optional<QPoint> fallback;
    QString leftText;
    QString topText;
};

void PutSettingsInPreferences(class WindowP& prefs, const PreferencesPlace& place)
{
    const class App& app = App();
    prefs.CheckBoxA5->setValue(flagIsOn(app.MyText08));
    prefs.EditFieldA5a->setText(subjectSetting(app.MyText09));

    FolderItem folder = SpecialFolder::desktop();
    if (!app.MyText04.isEmpty() && app.MyText04 != QLatin1String("0")) {
        const std::optional<FolderItem> saved = getFolderItem(app.MyText04);
        if (saved && saved->exists())
            folder = *saved;
    }
    prefs.DefaultFieldA1->setText(folder.absolutePath());
    prefs.DefaultFieldA1->setHelpTag(folder.absolutePath());

    prefs.setLeft(place.position.x());
    prefs.setTop(place.position.y());
    if (place.fallback)
        KeepWithinReach(prefs, *place.fallback);
    prefs.ExFieldA1->setText(place.leftText);
    prefs.ExFieldA2->setText(place.topText);
    prefs.KeepPositionFieldsPassing();

    prefs.CheckBoxA1->setValue(flagIsOn(app.MyText03));
    prefs.CheckBoxA2->setValue(flagIsOn(app.MyText05));
    prefs.CheckBoxA3->setValue(flagIsOn(app.MyText06));
    prefs.CheckBoxA4->setValue(flagIsOn(app.MyText07));
}

} // namespace

void PutSettingsInWindows()
{
    // Asked for while the main window is built, before the preferences window exists.
    WindowP::StartDefaultSubject = []() -> std::optional<QString> {
        if (!flagIsOn(App().MyText08))
            return std::nullopt;
        return subjectSetting(App().MyText09);
    };

    const class App& app = App();
    PreferencesPlace place;
    if (app.MyText01.isEmpty() && app.MyText02.isEmpty()) {
        place.position = DefaultWindowPosition(Window1());
        Window1().setLeft(place.position.x());
        Window1().setTop(place.position.y());
        place.leftText = Text::str(place.position.x());
        place.topText = Text::str(place.position.y());
        Module1::WindowLeft = place.position.x();
        Module1::WindowTop = place.position.y();
    } else {
        // Taken before the window moves: where a new window was put decides the default.
        place.fallback = DefaultWindowPosition(Window1());
        place.position =
            QPoint(Text::toInt32(Text::val(app.MyText01)), Text::toInt32(Text::val(app.MyText02)));
        Window1().setLeft(place.position.x());
        Window1().setTop(place.position.y());
        KeepWithinReach(Window1(), *place.fallback);
        place.leftText = app.MyText01;
        place.topText = app.MyText02;
        Module1::WindowLeft = Window1().left();
        Module1::WindowTop = Window1().top();
    }
    WindowP::TakeStartSettings = [place](class WindowP& prefs) { PutSettingsInPreferences(prefs, place); };
}

void ForgetSettingsForWindows()
{
    WindowP::TakeStartSettings = nullptr;
    WindowP::StartDefaultSubject = nullptr;
}
