#include "windows/preferences/WindowP.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/WindowPosition.h"
#include "app/core/SettingsFile.h"
#include "app/core/StartSettings.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/TextField.h"

namespace {

void keepFlag(const CheckBox* box, TextField* flagField)
{
    flagField->setText(box->value() ? QStringLiteral("1") : QStringLiteral("0"));
}

// A flag field is on only when it holds exactly "1"; until its box changes it holds nothing.
bool isOn(const TextField* flagField)
{
    return flagField->text() == QLatin1String("1");
}

void launchIfExists(const QString& path)
{
    if (const std::optional<FolderItem> item = getFolderItem(path); item && item->exists())
        Desktop::launch(*item);
}

} // namespace

void WindowP::Event_Open()
{
    AddressField->setText(App().dFdr->absolutePath());
    AddressField->setHelpTag(AddressField->text());
    if (const StartSettings* settings = App().startSettings())
        TakeStartSettings(*settings);
}

// Built when first needed, which most runs reach late or never, this window takes the settings as
// start-up found them, the default open folder included, however long ago that was.
void WindowP::TakeStartSettings(const StartSettings& settings)
{
    CheckBoxA5->setValue(settings.defaultSubjectOn);
    EditFieldA5a->setText(settings.defaultSubject);
    DefaultFieldA1->setText(settings.defaultOpenFolder);
    DefaultFieldA1->setHelpTag(settings.defaultOpenFolder);

    setLeft(settings.position.x());
    setTop(settings.position.y());
    if (settings.fallback)
        KeepWithinReach(*this, *settings.fallback);
    ExFieldA1->setText(settings.leftText);
    ExFieldA2->setText(settings.topText);
    KeepPositionFieldsPassing();

    CheckBoxA1->setValue(settings.updateCheck);
    CheckBoxA2->setValue(settings.requireRestart);
    CheckBoxA3->setValue(settings.launchMail);
    CheckBoxA4->setValue(settings.chime);
}

void WindowP::Event_EnableMenuItems()
{
    DisableMainMenus(*this);
}

void WindowP::CheckBoxA1_Open()
{
    CheckBoxA1->setToolTip(
        QStringLiteral(
            "Check this box if you want to run the update notification function automatically when ") +
        App().AppTitle + QStringLiteral(" starts up"));
}

void WindowP::CheckBoxA2_Open()
{
    CheckBoxA2->setToolTip(QStringLiteral("If enabled, closing Preferences will automatically relaunch ") +
                           App().AppTitle +
                           QStringLiteral(" to make sure that all new settings will reflected"));
}

void WindowP::CheckBoxA3_Open()
{
    CheckBoxA3->setToolTip(QStringLiteral("If enabled, ") + App().AppTitle +
                           QStringLiteral(" will launch Mail when the user imports a text file"));
}

void WindowP::CheckBoxA4_Open()
{
    CheckBoxA4->setToolTip(QStringLiteral("With this option enabled, ") + App().AppTitle +
                           QStringLiteral(" will sound a chime after all messages are sent out"));
}

void WindowP::CheckBoxA5_Open()
{
    CheckBoxA5->setToolTip(QStringLiteral("Enable this option to make your default subject effective"));
}

void WindowP::CheckBoxA1_Action()
{
    keepFlag(CheckBoxA1, EditFieldA1);
}

void WindowP::CheckBoxA2_Action()
{
    keepFlag(CheckBoxA2, EditFieldA2);
}

void WindowP::CheckBoxA3_Action()
{
    keepFlag(CheckBoxA3, EditFieldA3);
}

void WindowP::CheckBoxA4_Action()
{
    keepFlag(CheckBoxA4, EditFieldA4);
}

void WindowP::CheckBoxA5_Action()
{
    keepFlag(CheckBoxA5, EditFieldA5);
}

bool WindowP::LaunchMailOn() const
{
    return isOn(EditFieldA3);
}

bool WindowP::RequireRestartOn() const
{
    return isOn(EditFieldA2);
}

QString WindowP::DefaultOpenFolder() const
{
    return DefaultFieldA1->text();
}

void WindowP::SetButtonA1_Action()
{
    std::optional<FolderItem> start = getFolderItem(DefaultFieldA1->text());
    if (!start || !start->exists())
        start = SpecialFolder::desktop();
    MyFolder = Dialogs::selectFolder(
        *start, QStringLiteral("Select"), QStringLiteral("Seleting a default open folder..."),
        QStringLiteral("The open-file window will automatically point to this folder (volume)"));
    if (MyFolder) {
        DefaultFieldA1->setText(MyFolder->absolutePath());
        DefaultFieldA1->setHelpTag(DefaultFieldA1->text());
    }
}

void WindowP::OpenButtonA1_Action()
{
    launchIfExists(DefaultFieldA1->text());
}

void WindowP::OpenButton_Action()
{
    launchIfExists(AddressField->text());
}

void WindowP::RecordSettings()
{
    const SettingsTexts texts{
        .left = ExFieldA1->text(),
        .top = ExFieldA2->text(),
        .updateCheck = EditFieldA1->text(),
        .defaultOpenFolder = DefaultFieldA1->text(),
        .requireRestart = EditFieldA2->text(),
        .launchMail = EditFieldA3->text(),
        .chime = EditFieldA4->text(),
        .defaultSubjectOn = EditFieldA5->text(),
        .defaultSubject = EditFieldA5a->text(),
    };
    // The callers go on to save the address lists and to quit, so the failure is reported here and
    // the old file stays whole.
    if (const QString message = App().SaveSettings(texts); !message.isEmpty())
        Dialogs::messageBox(message);
}
