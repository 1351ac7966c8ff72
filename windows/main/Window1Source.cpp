/*
 * Takes in the source document: a file dropped on Canvas1, or one chosen in the open dialog from
 * the Open button or the File menu, goes to TakeDocument, which keeps it in FItemA and shows its
 * path. Show and Launch act on FItemA only while it is set, and ticking CheckBoxA1 clears it.
 */
#include "windows/main/Window1.h"

#include "app/App.h"
#include "app/core/FileTypes.h"
#include "app/core/ScriptBridges.h"
#include "platform/core/EventLoopWait.h"
#include "platform/core/FileType.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/DragItem.h"
#include "platform/widgets/TextField.h"

void Window1::Canvas1_Open()
{
    // Drops are accepted only for the three types that the open dialog also offers.
    Canvas1->acceptFileDrop(FileTypes::ApplicationRtf()->toString());
    Canvas1->acceptFileDrop(FileTypes::ApplicationText()->toString());
    Canvas1->acceptFileDrop(FileTypes::ApplicationRtfd()->toString());
}

void Window1::Canvas1_DropObject(const DragItem& obj, int)
{
    // A drop that brings no file item is ignored.
    if (!obj.folderItemAvailable())
        return;
    const std::optional<FolderItem> item = obj.folderItem();
    if (!item)
        return;
    TakeDocument(*item);
}

void Window1::OpenButtonA1_Action()
{
    ChooseDocument();
}

bool Window1::FileOpen_Action()
{
    ChooseDocument();
    return false;
}

void Window1::ChooseDocument()
{
    // The dialog opens on the desktop unless the settings name a default folder that still exists.
    FolderItem initialDirectory = SpecialFolder::desktop();
    const QString defaultFolder = App().settings().defaultOpenFolder();
    if (!defaultFolder.isEmpty()) {
        const std::optional<FolderItem> folder = getFolderItem(defaultFolder);
        if (folder && folder->exists())
            initialDirectory = *folder;
    }
    const std::optional<FolderItem> chosen = Dialogs::openFile(
        initialDirectory, QStringLiteral("Please select a source text file (.rtf, .rtfd, .txt)"),
        QStringLiteral("application/rtf;application/text;application/rtfd"));
    if (!chosen)
        return;
    TakeDocument(*chosen);
}

void Window1::TakeDocument(const FolderItem& item)
{
    // The window may be closed while either script runs; it must outlive this handler.
    const EventLoopWait::Hold hold;
    FItemA = item;
    SourceFieldA1->setText(FItemA->absolutePath());
    SourceFieldA1->setHelpTag(FItemA->absolutePath());
    // With the launch setting on, each taken document also runs LaunchMail and then LaunchSelf, in
    // that order.
    if (App().settings().launchMail()) {
        LaunchMail({});
        LaunchSelf({});
    }
}

void Window1::CheckBoxA1_Action()
{
    // Only a tick acts; the box is unticked again so that it can be used once more.
    if (!CheckBoxA1->value())
        return;
    SourceFieldA1->setText(QString());
    FItemA.reset();
    CheckBoxA1->setValue(false);
}

void Window1::ShowButtonA1_Action()
{
    if (FItemA)
        ShowMyFolder(*FItemA);
}

void Window1::ShowMyFolder(const FolderItem& item)
{
    Desktop::reveal(item);
}

void Window1::LaunchButtonA1_Action()
{
    if (FItemA)
        Desktop::launch(*FItemA);
}
