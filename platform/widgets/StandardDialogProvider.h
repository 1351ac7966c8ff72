/*
 * Declares the DialogProvider that shows real Qt dialogs over the active window: a plain message
 * box, a question answered through a callback while the caller keeps running, and file and folder
 * choosers.
 */
#pragma once

#include "platform/widgets/DialogProvider.h"

// The real dialogs: QMessageBox and QFileDialog, modal over the active window.
class StandardDialogProvider : public DialogProvider {
public:
    bool messageBox(const QString& text, const QString& details) override;
    std::unique_ptr<PendingQuestion> ask(const QString& text, const QStringList& choices,
                                         std::function<void(int choice)> answered) override;
    std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                       const QString& typeNames) override;
    std::optional<FolderItem> selectFolder(const FolderItem& initialFolder, const QString& actionButtonText,
                                           const QString& title, const QString& prompt) override;
};
