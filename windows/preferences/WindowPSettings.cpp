/*
 * Runs the preferences window's handlers. On open, the window shows the data folder path and
 * copies the current settings into its widgets. After that, each checkbox or field edit writes
 * straight back to App's settings, and each checkbox also mirrors its flag into a companion field.
 * The folder buttons either pick a default open folder through a dialog or launch a folder when
 * its path resolves to an existing item. RecordSettings hands the saving to App.
 */
#include "windows/preferences/WindowP.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/WindowPosition.h"
#include "app/core/Settings.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/TextField.h"

namespace {

// A box's change goes to the settings, and to the hidden field that mirrors its flag.
void keepFlag(const CheckBox* box, TextField* flagField, void (Settings::*set)(bool))
{
    // A checked box gives "1" and an unchecked box gives "0".
    flagField->setText(box->value() ? QStringLiteral("1") : QStringLiteral("0"));
    (App().settings().*set)(box->value());
}

void launchIfExists(const QString& path)
{
    // A path that does not resolve, or that names a missing item, does nothing and shows no
    // message.
    if (const std::optional<FolderItem> item = getFolderItem(path); item && item->exists())
        Desktop::launch(*item);
}

} // namespace

void WindowP::Event_Open()
{
    AddressField->setText(App().dFdr->absolutePath());
    // The help tag repeats the full path, so it can still be read when the field cuts it off.
    AddressField->setHelpTag(AddressField->text());
    ShowSettings();
}

// Built when first needed, which most runs reach late or never, this window shows the settings as they
// stand then.
void WindowP::ShowSettings()
{
    const Settings& settings = App().settings();
    CheckBoxA5->setValue(settings.defaultSubjectOn());
    EditFieldA5a->setText(settings.defaultSubject());
    DefaultFieldA1->setText(settings.defaultOpenFolder());
    // The window moves only when the settings hold a placement; with no placement it stays where
    // it was built.
    if (const std::optional<Settings::Placement>& placement = settings.placement()) {
        setLeft(placement->position.x());
        setTop(placement->position.y());
        // When a fallback is given, KeepWithinReach adjusts the window against that fallback after
        // the stored position is applied.
        if (placement->fallback)
            KeepWithinReach(*this, *placement->fallback);
    }
    // The fields show the stored left and top text, whether or not a placement was applied above.
    ExFieldA1->setText(settings.left());
    ExFieldA2->setText(settings.top());
    // The position fields are adjusted only when a placement exists, since only then was the
    // window moved.
    if (settings.placement())
        KeepPositionFieldsPassing();
    CheckBoxA1->setValue(settings.updateCheck());
    CheckBoxA2->setValue(settings.requireRestart());
    CheckBoxA3->setValue(settings.launchMail());
    CheckBoxA4->setValue(settings.chime());
}

void WindowP::Event_EnableMenuItems()
{
    // Each enable pass for this window disables the main menus.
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
    keepFlag(CheckBoxA1, EditFieldA1, &Settings::setUpdateCheck);
}

void WindowP::CheckBoxA2_Action()
{
    keepFlag(CheckBoxA2, EditFieldA2, &Settings::setRequireRestart);
}

void WindowP::CheckBoxA3_Action()
{
    keepFlag(CheckBoxA3, EditFieldA3, &Settings::setLaunchMail);
}

void WindowP::CheckBoxA4_Action()
{
    keepFlag(CheckBoxA4, EditFieldA4, &Settings::setChime);
}

void WindowP::CheckBoxA5_Action()
{
    keepFlag(CheckBoxA5, EditFieldA5, &Settings::setDefaultSubjectOn);
}

void WindowP::EditFieldA5a_TextChange()
{
    App().settings().setDefaultSubject(EditFieldA5a->text());
}

void WindowP::DefaultFieldA1_TextChange()
{
    App().settings().setDefaultOpenFolder(DefaultFieldA1->text());
    // The help tag tracks the current text, the same way the address field does.
    DefaultFieldA1->setHelpTag(DefaultFieldA1->text());
}

void WindowP::SetButtonA1_Action()
{
    std::optional<FolderItem> start = getFolderItem(DefaultFieldA1->text());
    // A missing or unresolved folder makes the dialog start at the desktop.
    if (!start || !start->exists())
        start = SpecialFolder::desktop();
    MyFolder = Dialogs::selectFolder(
        *start, QStringLiteral("Select"), QStringLiteral("Seleting a default open folder..."),
        QStringLiteral("The open-file window will automatically point to this folder (volume)"));
    // When the dialog returns no folder, the field keeps its previous text.
    if (MyFolder)
        DefaultFieldA1->setText(MyFolder->absolutePath());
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
    App().SaveSettings();
}
